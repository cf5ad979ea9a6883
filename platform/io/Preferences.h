// The key-value preferences store: string, int and float values under string keys, kept in one
// JSON file that is rewritten (atomically) on every change.
//
// A key holds one value of one type; setting it with another type replaces it, and reading it
// as another type than stored gives the default. A damaged file is reported and ignored: the
// store starts empty, and the next save first moves the damaged file aside to "<file>.damaged".
// Preferences::Current() is the process-wide store, a memory-only one until the app installs
// its own with SetCurrent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Lumo::IO {

class Preferences {
public:
    // An empty path keeps the values in memory only.
    explicit Preferences(std::filesystem::path file = {});

    bool HasKey(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file; false (with an error logged) when that fails, the values staying in memory.
    bool Save();

    const std::filesystem::path& file() const { return file_; }

    static Preferences& Current();
    // Installs the process-wide store; nullptr goes back to the memory-only one.
    static void SetCurrent(Preferences* preferences);

    struct Values {
        std::map<std::string, std::string> strings;
        std::map<std::string, std::int32_t> ints;
        std::map<std::string, float> floats;

        template <class V>
        void Visit(V&& v) {
            v("strings", strings);
            v("ints", ints);
            v("floats", floats);
        }
    };

private:
    void Load();
    void EraseEverywhere(const std::string& key);

    std::filesystem::path file_;
    Values values_;
    // The file on disk could not be read and has not been moved aside yet.
    bool damaged_ = false;
};

}  // namespace Lumo::IO
