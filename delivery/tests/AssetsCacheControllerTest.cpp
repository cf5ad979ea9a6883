/*
 * Tests the controller's lookups of packed content: bytes from the streaming assets, clips and
 * other assets from the built-in resources, and the names an endpoint is turned into. It also
 * checks which controller stays when two are created. Byte requests are answered through a
 * callback in a later frame, so those tests ask, run frames and compare the recorded answers.
 * Resource lookups return their result directly, and their log lines are compared word for word.
 */
#include "delivery/AssetsCacheController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AssetsTestSupport.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Files.h"

namespace {

using Lumo::Cache::AssetsCacheController;
using Lumo::Cache::AssetSource;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::FindNamed;
using Lumo::Testing::ReadFile;
using Lumo::Testing::WriteZip;
namespace fs = std::filesystem;

using Bytes = std::optional<std::vector<std::uint8_t>>;

class AssetsCacheControllerTest : public Lumo::Testing::AssetsTest {
protected:
    // Asks for the endpoint and records every answer with the frame it came in.
    struct Answer {
        std::int64_t frame;
        Bytes bytes;
    };
    // The frame number is read inside the callback, so it tells when the answer came and not when
    // the question was asked.
    void Ask(AssetsCacheController& controller, const std::string& endpoint) {
        controller.loadFileDataFromStreamingAssets(endpoint, [this](Bytes bytes) {
            answers_.push_back({Lumo::Time().frameCount, std::move(bytes)});
        });
    }
    // Gives a missing answer its own text, so that it differs from an empty file, which gives "".
    static std::string Text(const Bytes& bytes) {
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }

    std::vector<Answer> answers_;
};

TEST_F(AssetsCacheControllerTest, StreamingAssetsBytesArriveInTheNextFrame) {
    temp_.Write("program/StreamingAssets/Data/experiences/Old Town.lumo", "{\"experienceName\":\"x\"}");
    auto& controller = AddController();
    // The first frame starts the controller and brings the frame count to 1, so an answer in the
    // next frame carries the number 2.
    engine_.Frame();

    Ask(controller, "/experiences/Old Town.lumo");
    EXPECT_TRUE(answers_.empty());
    engine_.Frame();
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].frame, 2);
    EXPECT_EQ(Text(answers_[0].bytes), "{\"experienceName\":\"x\"}");
    // A further frame shows that the request was dropped after its answer and is not answered
    // twice.
    engine_.Frame();
    EXPECT_EQ(answers_.size(), 1u);
}

TEST_F(AssetsCacheControllerTest, AskingDuringAFrameAnswersInALaterOne) {
    temp_.Write("program/StreamingAssets/Data/a.lumo", "bytes of a");
    auto& controller = AddController();
    struct Asker : Lumo::Component {
        std::function<void()> ask;
        void Update() override {
            if (ask)
                std::exchange(ask, nullptr)();
        }
    };
    auto& asker = engine_.CreateObject("Asker").AddComponent<Asker>();
    asker.ask = [&] { Ask(controller, "/a.lumo"); };
    // The question is asked in the middle of frame 1. No answer may come in that same frame, even
    // if the controller has its turn after the asker.
    engine_.Frame();
    EXPECT_TRUE(answers_.empty());
    engine_.Frame();
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].frame, 2);
    EXPECT_EQ(Text(answers_[0].bytes), "bytes of a");
}

TEST_F(AssetsCacheControllerTest, AMissingFileAnswersNoneWithAWarning) {
    auto& controller = AddController();
    engine_.Frame();
    LogCapture log;
    Ask(controller, "/experiences/Missing.lumo");
    EXPECT_TRUE(answers_.empty());
    engine_.Frame();
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_FALSE(answers_[0].bytes);
    // The text after "error:" comes from the failed read, so the test fixes the part before it and
    // only demands that something follows.
    const std::string prefix = "Failed to load file from streaming assets:file://" + streamingAssets_ +
                               "/Data/experiences/Missing.lumo \terror:";
    auto warnings = log.Messages(Level::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].substr(0, prefix.size()), prefix);
    EXPECT_GT(warnings[0].size(), prefix.size());
}

TEST_F(AssetsCacheControllerTest, HostileEndpointsCannotReadOutsideTheDataFolder) {
    // One file is placed at each level that the endpoints below could climb to, so a climb that
    // works would return bytes and fail the test.
    temp_.Write("program/StreamingAssets/secret.txt", "secret one level up");
    temp_.Write("program/secret.txt", "secret two levels up");
    temp_.Write("secret.txt", "secret three levels up");
    // The folders exist, so a ".." that slipped through would really reach the secrets.
    temp_.Write("program/StreamingAssets/Data/experiences/a.lumo", "a");
    auto& controller = AddController();
    engine_.Frame();
    // Counted from the Data folder, the first two climb one level, the backslash form two and the
    // fourth three. The empty endpoint names no file at all.
    const char* hostile[] = {"/../secret.txt", "/experiences/../../secret.txt", "\\..\\..\\secret.txt",
                             "/./../../../secret.txt", ""};
    for (const char* endpoint : hostile) Ask(controller, endpoint);
    engine_.Frame();
    // A refused endpoint still gets its answer, an empty one, so a caller is not left waiting.
    ASSERT_EQ(answers_.size(), std::size(hostile));
    for (size_t i = 0; i < answers_.size(); ++i) EXPECT_FALSE(answers_[i].bytes) << hostile[i];
}

TEST_F(AssetsCacheControllerTest, PackedNamesOfAnEndpoint) {
    struct Case {
        const char* endpoint;
        const char* resource;
        const char* bundleAsset;
    };
    // The resource name is cut at the last dot of the whole path, even when that dot is in a
    // folder name: "/videos/v1.2/intro" gives "Data/videos/v1". The bundle name keeps the
    // extension. Backslashes become "/" in both.
    const Case cases[] = {
        {"/videos/Tour/intro.mp4", "Data/videos/Tour/intro", "Assets/Resources/Data/videos/Tour/intro.mp4"},
        {"\\videos\\Tour\\intro.mp4", "Data/videos/Tour/intro",
         "Assets/Resources/Data/videos/Tour/intro.mp4"},
        {"/videos/v1.2/intro", "Data/videos/v1", "Assets/Resources/Data/videos/v1.2/intro"},
        {"/images/a.b.png", "Data/images/a.b", "Assets/Resources/Data/images/a.b.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetsCacheController::ResourceNameOf(c.endpoint), c.resource) << c.endpoint;
        EXPECT_EQ(AssetsCacheController::BundleAssetNameOf(c.endpoint), c.bundleAsset) << c.endpoint;
    }
}

TEST_F(AssetsCacheControllerTest, BuiltInClipsAreFoundByResourceName) {
    const std::string intro = temp_.Write("program/Resources/Data/videos/Tour/intro.mp4", "intro video");
    temp_.Write("program/Resources/Data/videos/Tour/intro.ogg", "intro audio");
    auto& controller = AddController();
    engine_.Frame();
    LogCapture log;

    // The extension of the endpoint plays no part: the resource name has none.
    for (const char* endpoint :
         {"/videos/Tour/intro.mp4", "/videos/Tour/intro.webm", "\\videos\\Tour\\intro.mp4"}) {
        auto clip = controller.TryGetVideoClip(endpoint);
        ASSERT_TRUE(clip) << endpoint;
        EXPECT_EQ(clip->path, intro);
        EXPECT_EQ(clip->name, "intro");
    }
    // One line for each of the three endpoints: they all reduce to the same resource name, so the
    // logged text is identical.
    EXPECT_EQ(log.Count("VideoLoad Request's finalRelativePath:Data/videos/Tour/intro\t\n res is null?False"),
              3u);

    EXPECT_FALSE(controller.TryGetVideoClip("/videos/Tour/outro.mp4"));
    EXPECT_TRUE(
        log.Contains("VideoLoad Request's finalRelativePath:Data/videos/Tour/outro\t\n res is null?True"));

    // The type picks among files of one name.
    auto audio = controller.TryGetAssetFromResources<Lumo::Media::AudioClip>("/videos/Tour/intro.mp4");
    ASSERT_TRUE(audio);
    EXPECT_EQ(ReadFile(audio->path), "intro audio");
    EXPECT_TRUE(
        log.Contains("AudioClip Request's finalRelativePath:Data/videos/Tour/intro\t\n res is null?False"));
    EXPECT_FALSE(controller.TryGetAssetFromResources<Lumo::Cache::PackedImage>("/videos/Tour/intro.mp4"));
    EXPECT_TRUE(
        log.Contains("Texture2D Request's finalRelativePath:Data/videos/Tour/intro\t\n res is null?True"));
}

TEST_F(AssetsCacheControllerTest, BuiltInResourcesMayShipAsAZip) {
    // The entry "Data/../../evil.mp4" is exactly the name that the endpoint "/../../evil.mp4"
    // leads to. The lookup therefore cannot fail merely because the entry is absent.
    WriteZip(data_ + "/Resources.zip", {{"TestUnit.mat", "material"},
                                        {"Data/videos/Tour/intro.mp4", "zipped intro"},
                                        {"Data/../../evil.mp4", "evil"},
                                        {"../evil.mp4", "evil"}});
    auto& controller = AddController();
    controller.builtInResourcesPath = data_ + "/Resources.zip";
    engine_.Frame();

    EXPECT_TRUE(controller.TryLoadTestUnitMaterial());
    auto clip = controller.TryGetVideoClip("/videos/Tour/intro.mp4");
    ASSERT_TRUE(clip);
    // A zipped resource needs a real file for its path, so it is extracted under the cache root,
    // in a folder kept for resources.
    EXPECT_EQ(clip->path, root_ + "/.packed/resources/Data/videos/Tour/intro.mp4");
    EXPECT_EQ(ReadFile(clip->path), "zipped intro");

    for (const char* endpoint : {"/../../evil.mp4", "/../evil.mp4", "\\..\\..\\evil.mp4"}) {
        EXPECT_FALSE(controller.TryGetVideoClip(endpoint)) << endpoint;
    }
    // Searches the whole temporary directory, since an entry that got out could have landed at any
    // level of it.
    EXPECT_TRUE(FindNamed(temp_.Str(), "evil.mp4").empty());
}

TEST_F(AssetsCacheControllerTest, TheTestUnitMaterialTellsWhetherResourcesArePresent) {
    auto& controller = AddController();
    engine_.Frame();
    // The result is looked up again on each call: the first failure is not remembered once the
    // file has appeared.
    EXPECT_FALSE(controller.TryLoadTestUnitMaterial());
    temp_.Write("program/Resources/TestUnit.mat", "material");
    EXPECT_TRUE(controller.TryLoadTestUnitMaterial());
}

TEST_F(AssetsCacheControllerTest, TheFirstControllerLivesAndALaterOneRemovesItself) {
    auto& first = AddController();
    EXPECT_EQ(AssetsCacheController::instance(), &first);
    EXPECT_EQ(AssetSource::instance(), &first);

    auto& second = AddController();
    // The reference turns empty when its object is destroyed, which makes the removal visible
    // without touching the dead controller.
    Lumo::Ref<Lumo::SceneObject> secondObject(&second.gameObject());
    // The later controller's object is switched off at once but is destroyed in the next frame, so
    // it can still be used until then.
    EXPECT_FALSE(second.gameObject().activeSelf());
    engine_.Frame();
    EXPECT_FALSE(secondObject);
    // Checked again after the removal: the second controller must not clear the instance that
    // belongs to the first when it goes.
    EXPECT_EQ(AssetsCacheController::instance(), &first);
    EXPECT_EQ(AssetSource::instance(), &first);

    // The controller survives scene changes.
    engine_.RegisterScene("Next", [](Lumo::Engine&) {});
    engine_.LoadSceneImmediately("Next");
    // Runs a frame in the new scene, so that anything the change left to be destroyed is gone
    // before the check.
    engine_.Frame();
    EXPECT_EQ(AssetsCacheController::instance(), &first);
}

}  // namespace
