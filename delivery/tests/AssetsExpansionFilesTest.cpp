/*
 * Tests how the controller finds, checks and reads Android expansion files, which are zip bundles
 * in one directory. At its start it deletes files that do not belong there, picks the highest main
 * and patch versions and accepts each bundle only if it holds its check entry. Lookups then ask
 * the patch first and the main bundle second. Most tests write the bundles, start the controller
 * through Started and compare log lines and clip contents; a log capture must exist before Started
 * to see the opening messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "AssetsTestSupport.h"
#include "platform/backends/openal/tests/AudioTestFiles.h"
#include "platform/media/AudioClipRequest.h"
#include "delivery/AssetsCacheController.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"

namespace {

using Lumo::Cache::AssetsCacheController;
using Lumo::IO::Application;
using Lumo::IO::PlatformKind;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::FindNamed;
using Lumo::Testing::ReadFile;
using Lumo::Testing::WriteZip;
namespace fs = std::filesystem;

constexpr const char* kId = "com.example.tour";
// A bundle counts as loaded when its own check entry is inside. The two names differ by the "P" at
// the end, so a main bundle cannot pass for a patch or the reverse.
const std::string kMainCheck = "Assets/Resources/Data/TestUnit.mat";
const std::string kPatchCheck = "Assets/Resources/Data/TestUnitP.mat";

class AssetsExpansionFilesTest : public Lumo::Testing::AssetsTest {
protected:
    AssetsExpansionFilesTest() : obb_((temp_.Path() / "obb").string()) {
        fs::create_directories(obb_);
        // The expansion files are handled on Android alone, so the platform is set before a test
        // adds its controller. The test for other platforms sets it again.
        Application::SetPlatform(PlatformKind::Android);
    }

    std::string Obb(const std::string& name) const { return obb_ + "/" + name; }
    void Bundle(const std::string& name, std::map<std::string, std::string> entries) const {
        WriteZip(Obb(name), entries);
    }
    // A started controller on the expansion directory.
    AssetsCacheController& Started() {
        auto& controller = AddController();
        controller.applicationIdentifier = kId;
        controller.expansionFilesDirectory = obb_;
        engine_.Frame();
        return controller;
    }
    static std::string ClipText(const std::shared_ptr<Lumo::Media::VideoClip>& clip) {
        return clip ? ReadFile(clip->path) : "<none>";
    }

    std::string obb_;
};

// Compared as text, "main.3" would come after "main.12"; the version has to be read as a number
// for 12 to win. The file with "x" in place of a number must not be chosen either.
TEST_F(AssetsExpansionFilesTest, TheHighestVersionOpensInNumericOrder) {
    Bundle("main.3.com.example.tour.obb",
           {{kMainCheck, "m"}, {"Assets/Resources/Data/videos/v.mp4", "three"}});
    Bundle("main.12.com.example.tour.obb",
           {{kMainCheck, "m"}, {"Assets/Resources/Data/videos/v.mp4", "twelve"}});
    Bundle("main.x.com.example.tour.obb",
           {{kMainCheck, "m"}, {"Assets/Resources/Data/videos/v.mp4", "stray"}});
    LogCapture log;
    auto& controller = Started();

    EXPECT_TRUE(log.Contains("Obb dir path ->" + obb_));
    EXPECT_TRUE(log.Contains("Loading main obb asset bundle on path " + Obb("main.12.com.example.tour.obb")));
    EXPECT_TRUE(log.Contains("Load main obb AssetBundle has succeeded"));
    // A missing patch is a warning and does not keep the main bundle from being used.
    EXPECT_TRUE(log.Contains(Level::Warning, "No patch obb file found in obb directory"));
    EXPECT_TRUE(controller.MainobbAssetBundleIsLoadedSuccessfully());
    EXPECT_FALSE(controller.PatchobbAssetBundleIsLoadedSuccessfully());
    EXPECT_EQ(ClipText(controller.TryGetVideoClipFromObbAssetBundle("/videos/v.mp4")), "twelve");
    EXPECT_EQ(ClipText(controller.TryGetVideoClipFromObbAssetBundle("\\videos\\v.mp4")), "twelve");
    // Older versions stay on disk.
    EXPECT_TRUE(fs::exists(Obb("main.3.com.example.tour.obb")));
}

// Each stray file fails a different test: another application's identifier, an ending other than
// ".obb", and a first part that is neither main nor patch. The valid bundle and the folder have to
// stay.
TEST_F(AssetsExpansionFilesTest, StrayFilesAreDeletedAndTheirNamesLogged) {
    Bundle("main.1.com.example.tour.obb", {{kMainCheck, "m"}});
    temp_.Write("obb/main.1.org.other.app.obb", "x");
    temp_.Write("obb/com.example.tour.txt", "x");
    temp_.Write("obb/extra.1.com.example.tour.obb", "x");
    temp_.Write("obb/keep/inside.txt", "a folder is left alone");
    LogCapture log;
    Started();

    // The expected texts run the file name into the next word, as in "obbin". They are compared
    // character by character, so the spacing here must match the controller's messages.
    EXPECT_TRUE(
        log.Contains(Level::Warning,
                     "found file named main.1.org.other.app.obbin obb directory for the app that has the "
                     "different identifier, deleting"));
    EXPECT_TRUE(
        log.Contains(Level::Warning,
                     "found file named com.example.tour.txtin obb directory but its not ending with .obb, "
                     "deleting"));
    EXPECT_TRUE(
        log.Contains(Level::Warning,
                     "failed to sort file named extra.1.com.example.tour.obb it doesn't correspont nor to "
                     "main expFile nor to patch, deleting"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(obb_)) left.push_back(entry.path().filename().string());
    // The order in which a directory is listed is not fixed, so the names are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"keep", "main.1.com.example.tour.obb"}));
    EXPECT_TRUE(fs::exists(obb_ + "/keep/inside.txt"));
}

// The main bundle has no check entry and the patch carries the main one, so both open and neither
// is accepted.
TEST_F(AssetsExpansionFilesTest, ABundleWithoutItsCheckEntryIsNotUsed) {
    Bundle("main.5.com.example.tour.obb", {{"Assets/Resources/Data/videos/v.mp4", "main"}});
    Bundle("patch.5.com.example.tour.obb",
           {{kMainCheck, "wrong check"}, {"Assets/Resources/Data/videos/v.mp4", "p"}});
    LogCapture log;
    auto& controller = Started();
    // The opened bundle is kept although it was not accepted. The pointer alone therefore does not
    // tell whether lookups may use it; the method below does.
    EXPECT_TRUE(controller.mainLatestObbAssetBundle);
    EXPECT_FALSE(controller.MainobbAssetBundleIsLoadedSuccessfully());
    EXPECT_FALSE(controller.PatchobbAssetBundleIsLoadedSuccessfully());
    EXPECT_TRUE(log.Contains("Load main obb AssetBundle has failed"));
    EXPECT_TRUE(log.Contains("loaded patch obb bundle"));
    EXPECT_TRUE(log.Contains("Load patch obb AssetBundle has failed"));

    // Clearing the start messages lets the next comparison cover the lookup alone. It shows the
    // order: patch first, then main, then giving up.
    log.Clear();
    EXPECT_FALSE(controller.TryGetVideoClipFromObbAssetBundle("/videos/v.mp4"));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "patch obb asset bundle is not loaded, trying to load from main obb",
                                  "main obb asset bundle is not loaded, failed to read asset from obb files",
                              }));
}

TEST_F(AssetsExpansionFilesTest, APatchAloneServesLookups) {
    Bundle("patch.2.com.example.tour.obb",
           {{kPatchCheck, "p"}, {"Assets/Resources/Data/videos/v.mp4", "patched"}});
    LogCapture log;
    auto& controller = Started();
    EXPECT_TRUE(log.Contains(Level::Warning, "No main obb file found in obb directory"));
    EXPECT_FALSE(controller.MainobbAssetBundleIsLoadedSuccessfully());
    EXPECT_TRUE(controller.PatchobbAssetBundleIsLoadedSuccessfully());
    log.Clear();
    EXPECT_EQ(ClipText(controller.TryGetVideoClipFromObbAssetBundle("/videos/v.mp4")), "patched");
    // A single message: a hit in the patch ends the lookup, and the main bundle is not asked or
    // mentioned.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"successfully loaded /videos/v.mp4 from patch obb asset bundle"}));
}

// The patch replaces single files and not the whole bundle: "a" is in both and comes from the
// patch, while "b" is missing there and comes from the main bundle.
TEST_F(AssetsExpansionFilesTest, ThePatchOverridesTheMainBundleFileByFile) {
    Bundle("main.4.com.example.tour.obb", {{kMainCheck, "m"},
                                           {"Assets/Resources/Data/videos/a.mp4", "main a"},
                                           {"Assets/Resources/Data/videos/b.mp4", "main b"}});
    Bundle("patch.4.com.example.tour.obb",
           {{kPatchCheck, "p"}, {"Assets/Resources/Data/videos/a.mp4", "patch a"}});
    auto& controller = Started();
    LogCapture log;
    EXPECT_EQ(ClipText(controller.TryGetVideoClipFromObbAssetBundle("/videos/a.mp4")), "patch a");
    EXPECT_EQ(ClipText(controller.TryGetVideoClipFromObbAssetBundle("/videos/b.mp4")), "main b");
    EXPECT_FALSE(controller.TryGetVideoClipFromObbAssetBundle("/videos/c.mp4"));
    // Five lines for three lookups: one for "a", found at once, and two each for "b" and "c",
    // which go on from the patch to the main bundle.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "successfully loaded /videos/a.mp4 from patch obb asset bundle",
                                  "failed to load /videos/b.mp4 from patch obb asset bundle",
                                  "successfully loaded /videos/b.mp4 from main obb asset bundle",
                                  "failed to load /videos/c.mp4 from patch obb asset bundle",
                                  "failed to load /videos/c.mp4 from main obb asset bundle",
                              }));
    // An asset of another type under the same name is not handed out.
    EXPECT_FALSE(controller.TryGetAssetFromObbAssetBundle<Lumo::Media::AudioClip>("/videos/a.mp4"));
}

TEST_F(AssetsExpansionFilesTest, HostileNamesCannotEscapeTheExtractionFolder) {
    // Three climbs from Assets/Resources/Data reach the extraction folder and the fourth leaves
    // it. The second entry starts one folder deeper and climbs five times to the same place.
    Bundle("main.1.com.example.tour.obb", {{kMainCheck, "m"},
                                           {"Assets/Resources/Data/../../../../evil.mp4", "evil"},
                                           {"Assets/Resources/Data/videos/../../../../../evil.mp4", "evil"}});
    auto& controller = Started();
    // The first two endpoints give exactly the entry names above, so the entries are there to be
    // found and have to be refused. The search below confirms that no file was written.
    for (const char* endpoint :
         {"/../../../../evil.mp4", "/videos/../../../../../evil.mp4", "\\..\\..\\evil.mp4"}) {
        EXPECT_FALSE(controller.TryGetVideoClipFromObbAssetBundle(endpoint)) << endpoint;
    }
    EXPECT_TRUE(FindNamed(temp_.Str(), "evil.mp4").empty());
}

// The two bundles are opened independently: a main file that is no zip is logged as failed and the
// patch is still tried.
TEST_F(AssetsExpansionFilesTest, AMainFileThatIsNotABundleStillLetsThePatchOpen) {
    temp_.Write("obb/main.7.com.example.tour.obb", "not a zip");
    Bundle("patch.7.com.example.tour.obb", {{kPatchCheck, "p"}});
    LogCapture log;
    auto& controller = Started();
    EXPECT_FALSE(controller.MainobbAssetBundleIsLoadedSuccessfully());
    EXPECT_TRUE(controller.PatchobbAssetBundleIsLoadedSuccessfully());
    EXPECT_TRUE(log.Contains("Load main obb AssetBundle has failed"));
    EXPECT_TRUE(log.Contains("Load patch obb AssetBundle has succeeded"));
}

TEST_F(AssetsExpansionFilesTest, AMissingDirectoryIsReported) {
    // Removes the directory made by the fixture. It works because the directory is still empty, as
    // remove throws for a folder with content.
    fs::remove(obb_);
    LogCapture log;
    auto& controller = Started();
    EXPECT_TRUE(
        log.Contains(Level::Warning,
                     "LoadLatestObbAssetBundles failed, system cant see directory with fullName->" + obb_));
    EXPECT_FALSE(controller.MainobbAssetBundleIsLoadedSuccessfully());
}

TEST_F(AssetsExpansionFilesTest, OnOtherPlatformsNothingIsOpenedOrDeleted) {
    // Replaces the Android setting of the fixture. The directory then counts as unset although
    // Started passes it in.
    Application::SetPlatform(PlatformKind::Linux);
    Bundle("main.1.com.example.tour.obb", {{kMainCheck, "m"}, {"Assets/Resources/Data/videos/v.mp4", "v"}});
    temp_.Write("obb/other.txt", "stray");
    LogCapture log;
    auto& controller = Started();
    EXPECT_TRUE(
        log.Contains(Level::Warning, "obbDirPath is null or empty, cant load latest obb asset bundles"));
    // On Android this file would be deleted for its ending. Here the directory is not even
    // searched, so it has to survive.
    EXPECT_TRUE(fs::exists(obb_ + "/other.txt"));
    EXPECT_FALSE(controller.MainobbAssetBundleIsLoadedSuccessfully());
    EXPECT_FALSE(controller.TryGetVideoClipFromObbAssetBundle("/videos/v.mp4"));
    EXPECT_TRUE(log.Contains(Level::Warning,
                             "Tried To Load File /videos/v.mp4 from obb asset bundle, but current "
                             "platform Linux is not supported"));
    // Said once per run, not at every set change.
    log.Clear();
    EXPECT_FALSE(controller.TryGetVideoClipFromObbAssetBundle("/videos/v.mp4"));
    EXPECT_FALSE(controller.TryGetAssetFromObbAssetBundle<Lumo::Media::AudioClip>("/videos/other.ogg"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
}

TEST_F(AssetsExpansionFilesTest, AnEmptyPathIsRefused) {
    auto& controller = Started();
    LogCapture log;
    // An empty path gets a warning of its own and no clip, even on the supported platform.
    EXPECT_FALSE(controller.TryGetVideoClipFromObbAssetBundle(""));
    EXPECT_TRUE(log.Contains(Level::Warning,
                             "Tried To Load File From obb Asset Bundle but given param is null or empty"));
}

TEST_F(AssetsExpansionFilesTest, BundledAudioIsDecodedOffTheFrameLoopAndAMissingOneIsAnsweredAtOnce) {
    // The tone is written outside the expansion directory, where it would be deleted as a stray
    // file. Its bytes are then copied into the bundle.
    const std::string wav = temp_.Write("made/n.wav", "");
    Lumo::OpenAL::Testing::WriteToneWav(wav, 3);
    Bundle("main.1.com.example.tour.obb",
           {{kMainCheck, "m"},
            {"Assets/Resources/Data/audio/Old Town/n.wav", ReadFile(wav)},
            {"Assets/Resources/Data/audio/broken.ogg", "not a sound"}});
    Started();
    std::map<std::string, std::shared_ptr<Lumo::Media::AudioClip>> answers;
    // Makes one callback for each name. Since the callback checks for an earlier entry, a second
    // answer for the same clip fails the test instead of silently replacing the first.
    auto record = [&answers](const std::string& name) {
        return [&answers, name](std::shared_ptr<Lumo::Media::AudioClip> clip) {
            EXPECT_FALSE(answers.contains(name)) << name << " was answered twice";
            answers[name] = std::move(clip);
        };
    };
    // The host and the query are dropped and "%20" becomes a space, so this URL leads to the entry
    // "Assets/Resources/Data/audio/Old Town/n.wav".
    EXPECT_TRUE(AssetsCacheController::LoadAudioFile("http://store/audio/Old%20Town/n.wav?sig=1", record("n"), true));
    EXPECT_TRUE(AssetsCacheController::LoadAudioFile("http://store/audio/broken.ogg", record("broken"), true));
    // True means that the load was taken on and will be answered, not that the clip exists: the
    // missing one also returns true and is answered with null.
    EXPECT_TRUE(AssetsCacheController::LoadAudioFile("http://store/audio/missing.ogg", record("missing"), true));
    // Only the missing clip is answered inside the call; the others wait for the decoder.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers.at("missing"));

    // Runs frames until all three names have an answer, and waits briefly for the decoder in
    // between so that the turns are not used up before it is done.
    ASSERT_TRUE(engine_.RunUntil([&] { return answers.size() == 3; }, 4000,
                                 [] { Lumo::Media::AudioClipRequest::WaitForDecoder(0.05); }));
    ASSERT_TRUE(answers.at("n"));
    EXPECT_EQ(answers.at("n")->name, "n");
    EXPECT_DOUBLE_EQ(answers.at("n")->length, 3.0);
    EXPECT_FALSE(answers.at("n")->samples.empty());
    // A sound that cannot be decoded ends like a missing one, with a null clip, though its answer
    // comes later.
    EXPECT_FALSE(answers.at("broken"));
}

TEST_F(AssetsExpansionFilesTest, ALoadCutShortByTheControllerGoingAwayStillAnswers) {
    const std::string wav = temp_.Write("made/n.wav", "");
    Lumo::OpenAL::Testing::WriteToneWav(wav, 3);
    Bundle("main.1.com.example.tour.obb", {{kMainCheck, "m"}, {"Assets/Resources/Data/audio/n.wav", ReadFile(wav)}});
    auto& controller = Started();
    int calls = 0;
    // Starts as a real clip, so that the null found at the end can only have come from the
    // callback.
    std::shared_ptr<Lumo::Media::AudioClip> heard = std::make_shared<Lumo::Media::AudioClip>();
    ASSERT_TRUE(AssetsCacheController::LoadAudioFile(
        "http://store/audio/n.wav",
        [&](std::shared_ptr<Lumo::Media::AudioClip> clip) {
            ++calls;
            heard = std::move(clip);
        },
        true));
    // Switching the object off ends the pending load before a frame has run. The callback must
    // still come, once and with null, so that a caller waiting for the clip can go on.
    controller.gameObject().SetActive(false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(heard);
}

}  // namespace
