/*
 * Holds the preferences in three typed maps and mirrors them to one JSON file. The constructor
 * loads the file once; after that reads touch only memory, while each change to the maps is
 * followed by Save. damaged_ links the two ends: Load sets it, and Save acts on it before
 * overwriting anything. Nothing here locks, so threads sharing a store must take turns.
 */
#include "platform/io/Preferences.h"

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"

namespace Lumo::IO {

namespace {

// Not owned: an installed store must outlive its use, or be uninstalled with SetCurrent(nullptr)
// first.
Preferences* installed = nullptr;

template <class Map, class T>
T Lookup(const Map& map, const std::string& key, const T& defaultValue) {
    // find, unlike operator[], adds no entry for an unknown key.
    auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second;
}

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void Preferences::Load() {
    // A missing file is an ordinary first start: the store stays empty, with no warning and no
    // damage flag.
    if (file_.empty() || !Files::Exists(file_))
        return;
    try {
        values_ = Json::Parse<Values>(Files::ReadAllText(file_));
    } catch (const std::exception& e) {
        values_ = {};
        // A failed read lands here as well as a failed parse, so an unreadable file is also moved
        // aside before the next write.
        damaged_ = true;
        Log::Warning("Preferences file " + Quoted(file_) + " is damaged and was ignored: " + e.what());
    }
}

bool Preferences::HasKey(const std::string& key) const {
    return values_.strings.contains(key) || values_.ints.contains(key) || values_.floats.contains(key);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    return Lookup(values_.strings, key, defaultValue);
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    return Lookup(values_.ints, key, defaultValue);
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    return Lookup(values_.floats, key, defaultValue);
}

void Preferences::EraseEverywhere(const std::string& key) {
    values_.strings.erase(key);
    values_.ints.erase(key);
    values_.floats.erase(key);
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    // Without this, a key stored as a string and then set as an int would sit in both maps, and
    // GetString would still return the old text.
    EraseEverywhere(key);
    values_.strings[key] = value;
    Save();
}

void Preferences::SetInt(const std::string& key, int value) {
    EraseEverywhere(key);
    values_.ints[key] = value;
    Save();
}

void Preferences::SetFloat(const std::string& key, float value) {
    EraseEverywhere(key);
    values_.floats[key] = value;
    Save();
}

void Preferences::DeleteKey(const std::string& key) {
    // Deleting an unknown key ends here and leaves the file untouched.
    if (!HasKey(key))
        return;
    EraseEverywhere(key);
    Save();
}

void Preferences::DeleteAll() {
    values_ = {};
    Save();
}

bool Preferences::Save() {
    if (file_.empty())
        return true;
    try {
        if (file_.has_parent_path())
            Files::CreateDirectories(file_.parent_path());
        if (damaged_) {
            std::filesystem::path aside = file_;
            aside += ".damaged";
            // Makes room for the move, so only the latest damaged copy is kept.
            Files::DeleteFile(aside);
            if (Files::Exists(file_))
                Files::Move(file_, aside);
            // Cleared only once the move has succeeded. If it throws, the write below is skipped
            // and the next Save tries again.
            damaged_ = false;
            Log::Warning("The damaged preferences file was kept as " + Quoted(aside));
        }
        Files::WriteAllText(file_, Json::Write(values_, JsonStyle::Compact));
        return true;
    } catch (const std::exception& e) {
        Log::Error("Could not save preferences to " + Quoted(file_) + ": " + e.what());
        return false;
    }
}

Preferences& Preferences::Current() {
    // Created on the first call and kept for the whole run. Values set in it are not carried over
    // to a store installed later.
    static Preferences memoryOnly;
    return installed ? *installed : memoryOnly;
}

void Preferences::SetCurrent(Preferences* preferences) {
    installed = preferences;
}

}  // namespace Lumo::IO
