/*
 * Checks which video locations are let through and the exact text with which the others are
 * refused; an empty text means allowed. The tests write real files below a temporary folder, let a
 * controller define the cache and packed folders, and ask about the files both as plain paths and
 * as file URLs. The outcome depends on where a location leads after decoding and following links,
 * not on how it is spelled.
 */
#include "delivery/TourLocations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "delivery/tests/AssetsTestSupport.h"
#include "platform/io/FileUrl.h"

namespace Lumo::Testing {
namespace {

using Cache::TourLocations;
namespace fs = std::filesystem;

class TourLocationsTest : public AssetsTest {
protected:
    // The extra folders are set by a static call and would otherwise carry over into the next
    // test.
    void TearDown() override { TourLocations::SetExtraMediaFolders({}); }
    std::string At(const std::string& relative) { return temp_.Write(relative, "a file that must stay"); }
};

TEST_F(TourLocationsTest, WebUrlsAndFilesInTheCacheAndPackedFoldersPass) {
    Cache::AssetsCacheController& assets = AddController();
    assets.builtInResourcesPath = data_ + "/Resources";
    // The name holds a literal "%2B" and a space, so its URL form passes only if escaping and
    // decoding give back exactly this name.
    const std::string cached = At("persistent/videos/a%2Bb c.mp4");
    const std::string packed = At("program/StreamingAssets/Data/videos/p.mp4");
    const std::string resource = At("program/Resources/Data/videos/r.mp4");
    const std::string extracted = At("persistent/.packed/bundle/Assets/x.mp4");
    const std::string authored = At("authoring/v.mp4");
    // The authoring folder is neither cache nor packed content, so its file passes only through
    // this call.
    TourLocations::SetExtraMediaFolders({temp_.Str() + "/authoring"});
    for (const std::string& location :
         {std::string("http://store/videos/a.mp4"), std::string("HTTPS://store/videos/a.mp4?sig=x"),
          IO::PathToFileUrl(cached), cached, IO::PathToFileUrl(packed), packed, resource, extracted,
          IO::PathToFileUrl(authored), authored}) {
        SCOPED_TRACE(location);
        EXPECT_EQ(TourLocations::RefusalOf(location), "");
    }
}

TEST_F(TourLocationsTest, LocalFilesAnywhereElseAreRefused) {
    AddController();
    // The file really exists, so its refusal comes from its place and not from its absence.
    const std::string outside = At("outside/secret.mp4");
    // Through this link a path that begins inside the cache ends outside it.
    fs::create_symlink(temp_.Path() / "outside", root_ + "/link");
    // With this folder on disk the escaped name exists literally, so the two readings of "%2e%2e"
    // can be told apart: raw in a URL it means "..", escaped once more it names this folder.
    fs::create_directories(root_ + "/%2e%2e");
    struct Case {
        std::string location;
        std::string refusal;
    };
    const std::string away = "Video location refused: it lies outside the cache and the packed content: ";
    // Each refusal repeats the location as it was given, not the path it resolves to.
    const Case cases[] = {
        {outside, away + outside},
        {"file://" + outside, away + "file://" + outside},
        {IO::PathToFileUrl(root_ + "/link/secret.mp4"), away + IO::PathToFileUrl(root_ + "/link/secret.mp4")},
        {root_ + "/videos/../../outside/secret.mp4", away + root_ + "/videos/../../outside/secret.mp4"},
        // The escape decodes to "..": a climb out, refused.
        {"file://" + root_ + "/%2e%2e/outside/secret.mp4", away + "file://" + root_ + "/%2e%2e/outside/secret.mp4"},
        {"videos/relative.mp4", away + "videos/relative.mp4"},
        {"/etc/passwd", away + "/etc/passwd"},
        {"file://host/share/v.mp4", "Video location refused: only local file URLs are played: file://host/share/v.mp4"},
        {"lavfi://testsrc", "Video location refused: unsupported protocol: lavfi://testsrc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(TourLocations::RefusalOf(c.location), c.refusal);
    }
    // A folder literally named "%2e%2e" inside the cache is only a folder.
    EXPECT_EQ(TourLocations::RefusalOf(IO::PathToFileUrl(root_ + "/%2e%2e/x.mp4")), "");
    // Asking about a location must leave the file itself alone.
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(TourLocationsTest, PackedFoldersFollowTheController) {
    Cache::AssetsCacheController& assets = AddController();
    EXPECT_EQ(assets.PackedFolders(),
              (std::vector<std::string>{streamingAssets_, data_ + "/Resources", root_ + "/.packed"}));
    // Resources packed in a zip are read through the extraction folder only.
    assets.builtInResourcesPath = data_ + "/Resources.zip";
    // An explicit extraction folder takes the place of the ".packed" folder in the cache.
    assets.extractedAssetsPath = temp_.Str() + "/extracted";
    EXPECT_EQ(assets.PackedFolders(), (std::vector<std::string>{streamingAssets_, temp_.Str() + "/extracted"}));
    EXPECT_EQ(TourLocations::RefusalOf(At("extracted/resources/Data/v.mp4")), "");
}

}  // namespace
}  // namespace Lumo::Testing
