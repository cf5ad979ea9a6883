/*
 * Builds the zip files and folders that asset tests work on and reads the results back. The
 * fixture creates its folders and publishes their paths process-wide before a test adds a
 * controller, then withdraws them afterwards. Failures while writing a zip surface as exceptions,
 * so a test cannot go on with half an archive.
 */
#include "AssetsTestSupport.h"

#include <zip.h>

#include <filesystem>
#include <stdexcept>

#include "platform/io/Files.h"

namespace Lumo::Testing {

namespace fs = std::filesystem;

void WriteZip(const std::string& path, const std::map<std::string, std::string>& entries, bool store) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create zip " + path);
    for (const auto& [name, content] : entries) {
        // The final 0 leaves the buffer with the caller: libzip reads it in zip_close, so the
        // entries must outlive that call.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // The archive owns a source only once zip_file_add succeeds, so a failed add frees it
        // here.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name + " to " + path);
        }
        if (store)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // Compression and writing happen here; a failed close leaves the archive open, hence the
    // discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write zip " + path);
    }
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = IO::Files::ReadAllText(entry.path());
    }
    return files;
}

std::vector<std::string> FindNamed(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name)
            found.push_back(fs::relative(entry.path(), folder).string());
    }
    return found;
}

std::string ReadFile(const std::string& path) {
    return IO::Files::ReadAllText(path);
}

// The initializers read temp_, which is therefore declared ahead of the path members.
AssetsTest::AssetsTest()
    : root_((temp_.Path() / "persistent").string()),
      streamingAssets_((temp_.Path() / "program/StreamingAssets").string()),
      data_((temp_.Path() / "program").string()) {
    fs::create_directories(root_);
    // This also creates the parent "program", which is the data folder.
    fs::create_directories(streamingAssets_);
    IO::Application::SetPersistentDataPath(root_);
    IO::Application::SetStreamingAssetsPath(streamingAssets_);
    IO::Application::SetDataPath(data_);
}

// The body runs before the members go, so the paths are reset while engine_ and temp_ still exist.
AssetsTest::~AssetsTest() {
    IO::Application::Reset();
}

Cache::AssetsCacheController& AssetsTest::AddController() {
    return engine_.CreateObject("Assets").AddComponent<Cache::AssetsCacheController>();
}

}  // namespace Lumo::Testing
