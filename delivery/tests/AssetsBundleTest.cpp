/*
 * Tests opening a zip file as a bundle and extracting its entries to a folder. Each test writes
 * its own archive into a temporary directory, opens it and then looks at the files on disk and at
 * the log. Covered are the reuse of an extracted copy, names that would lead out of the folder,
 * damaged data and files that are no archive.
 */
#include "delivery/AssetsBundle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AssetsTestSupport.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::Cache::AssetsBundle;
using Lumo::Testing::FindNamed;
using Lumo::Testing::ReadFile;
using Lumo::Testing::TempDir;
using Lumo::Testing::WriteZip;
namespace fs = std::filesystem;

class AssetsBundleTest : public ::testing::Test {
protected:
    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. The
    // bundle may therefore be null, and the tests assert it themselves. The archive always has the
    // same path, so a second call in one test would overwrite the first.
    std::shared_ptr<AssetsBundle> OpenZip(const std::map<std::string, std::string>& entries,
                                          bool store = false) {
        const std::string path = (temp_.Path() / "bundle.zip").string();
        WriteZip(path, entries, store);
        std::string error;
        auto bundle = AssetsBundle::Open(path, &error);
        EXPECT_TRUE(bundle) << error;
        return bundle;
    }
    // Nothing creates this folder beforehand, so extraction has to. It lies two levels down so
    // that a name climbing one level out of it still lands inside the temporary directory, where a
    // search can find it.
    std::string Folder() const { return (temp_.Path() / "out" / "inner").string(); }

    TempDir temp_;
};

TEST_F(AssetsBundleTest, ExtractsAnEntryOnceAndReusesTheCopy) {
    auto bundle = OpenZip({{"Assets/Resources/Data/videos/v.mp4", "video bytes"}});
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("Assets/Resources/Data/videos/v.mp4"));
    EXPECT_FALSE(bundle->Contains("Assets/Resources/Data/videos/w.mp4"));

    auto copy = bundle->Extract("Assets/Resources/Data/videos/v.mp4", Folder());
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, Folder() + "/Assets/Resources/Data/videos/v.mp4");
    EXPECT_EQ(ReadFile(*copy), "video bytes");

    // A copy of the right length and newer than the bundle is taken as it is...
    Lumo::IO::Files::WriteAllText(*copy, "VIDEO BYTES");
    // "VIDEO BYTES" has the same 11 characters as the entry, so the length matches and the
    // capitals prove that the file was not written again.
    EXPECT_EQ(ReadFile(*bundle->Extract("Assets/Resources/Data/videos/v.mp4", Folder())), "VIDEO BYTES");
    // ...one of another length is written again.
    Lumo::IO::Files::WriteAllText(*copy, "short");
    // Five characters against the entry's 11, so the copy is replaced and the original text is
    // back.
    EXPECT_EQ(ReadFile(*bundle->Extract("Assets/Resources/Data/videos/v.mp4", Folder())), "video bytes");
    EXPECT_FALSE(bundle->Extract("Assets/Resources/Data/videos/w.mp4", Folder()));
}

TEST_F(AssetsBundleTest, HostileEntryNamesAreNeverExtracted) {
    // These cover a plain climb, a climb hidden behind a folder, an absolute path and the same
    // trick with backslashes. The archive itself opens; the refusal comes from Extract.
    const char* hostile[] = {"../escape.txt", "a/../../escape.txt", "/escape.txt", "a\\..\\..\\escape.txt"};
    std::map<std::string, std::string> entries;
    for (const char* name : hostile) entries[name] = "evil";
    auto bundle = OpenZip(entries);
    ASSERT_TRUE(bundle);
    Lumo::Log::LogCapture log;
    for (const char* name : hostile) {
        EXPECT_FALSE(bundle->Extract(name, Folder())) << name;
        EXPECT_TRUE(log.Contains(Lumo::Log::Level::Warning, "Refused to extract \"" + std::string(name) +
                                                                "\" from " + bundle->path() +
                                                                ": the name is not a plain relative path"))
            << name;
    }
    EXPECT_TRUE(FindNamed(temp_.Str(), "escape.txt").empty());
    // The absolute name would land outside the temporary directory, where the search above does
    // not look.
    EXPECT_FALSE(fs::exists("/escape.txt"));
}

TEST_F(AssetsBundleTest, ADamagedEntryLeavesNoFileBehind) {
    const std::string content(4096, 'v');
    auto bundle = OpenZip({{"clip.mp4", content}}, true);
    ASSERT_TRUE(bundle);
    // Lets go of the archive before the file under it is rewritten.
    bundle.reset();
    // Stored uncompressed, so the data can be damaged in place; the checksum no longer fits.
    const std::string path = (temp_.Path() / "bundle.zip").string();
    std::string raw = ReadFile(path);
    size_t at = raw.find(content);
    ASSERT_NE(at, std::string::npos);
    // Changes one byte inside the data and leaves the size and the directory of the archive
    // intact. Opening therefore still works and the damage shows first during extraction.
    raw[at + 100] = 'X';
    Lumo::IO::Files::WriteAllText(path, raw);

    std::string error;
    bundle = AssetsBundle::Open(path, &error);
    ASSERT_TRUE(bundle) << error;
    Lumo::Log::LogCapture log;
    EXPECT_FALSE(bundle->Extract("clip.mp4", Folder()));
    EXPECT_EQ(log.Messages(Lumo::Log::Level::Warning).size(), 1u);
    EXPECT_FALSE(fs::exists(Folder() + "/clip.mp4"));
    // The folder was made before the failure, and it must be empty: no partial file under the
    // final name or any other. The assertion comes first because is_empty throws when the folder
    // is missing.
    ASSERT_TRUE(fs::is_directory(Folder()));
    EXPECT_TRUE(fs::is_empty(Folder()));
}

TEST_F(AssetsBundleTest, AFileThatIsNotAZipDoesNotOpen) {
    const std::string path = temp_.Write("main.1.id.obb", "this is not a zip file at all");
    std::string error;
    EXPECT_FALSE(AssetsBundle::Open(path, &error));
    EXPECT_FALSE(error.empty());
    // The error text still holds the message from before, so here the result alone is checked.
    EXPECT_FALSE(AssetsBundle::Open((temp_.Path() / "missing.zip").string(), &error));
}

}  // namespace
