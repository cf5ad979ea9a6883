/*
 * Exercises the move of a cache from its old folder names to the new ones on real files in a
 * temporary directory. The tests lay out old-style files, run the migration through CacheUtils or
 * through an engine component that waits first, then check the resulting tree, the return value or
 * the log. The fixture points the process-wide persistent data path at a cache folder inside the
 * temporary directory, so files placed beside that folder can show whether the migration strays.
 */
#include "delivery/CacheNamingUpdater.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AssetsTestSupport.h"
#include "delivery/CacheUtils.h"
#include "platform/core/LogCapture.h"
#include "platform/io/Application.h"
#include "platform/scene/Engine.h"
#include "platform/testing/TempDir.h"

namespace {

using Lumo::Cache::CacheNamingUpdater;
using Lumo::Cache::CacheUtils;
using Lumo::IO::Application;
using Lumo::Log::Level;
using Lumo::Log::LogCapture;
using Lumo::Testing::Snapshot;
namespace fs = std::filesystem;

// Names the folder that holds the old experiences. The old media are laid out under lu-mo, which
// is not derived from this name.
constexpr const char* kBucket = "lumo-tours";

class CacheNamingUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One level below the temporary directory, which leaves room for files outside the cache.
        // There is no trailing slash, so the expectations add their own.
        root_ = (temp_.Path() / "cache").string();
        fs::create_directories(root_);
        Application::SetPersistentDataPath(root_);
    }
    // The path set in SetUp is shared by the whole process and would otherwise leak into the next
    // test.
    void TearDown() override { Application::Reset(); }

    // The "cache/" prefix has to match the folder chosen in SetUp, or the files land beside the
    // cache and the migration does not find them.
    void Put(const std::string& relative, const std::string& content) {
        temp_.Write("cache/" + relative, content);
    }
    // Covers a '+' in an experience name, in a media folder and in a media file, along with names
    // without one that must keep their spelling.
    void OldLayout() {
        Put("lumo-tours/Experiences/Old+Town.lumo", "old town");
        Put("lumo-tours/Experiences/Plain.lumo", "plain");
        Put("lu-mo/Old+Town/clip+1.mp4", "clip one");
        Put("lu-mo/Old+Town/a.png", "image");
        Put("lu-mo/Plain/x+y.ogg", "audio");
    }

    Lumo::Testing::TempDir temp_;
    std::string root_;
};

TEST_F(CacheNamingUpdaterTest, TheOldLayoutMovesToTheNewNamesWithoutLosingAFile) {
    OldLayout();
    LogCapture log;
    // True means that at least one of the two steps, experiences or media, moved something.
    EXPECT_TRUE(CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(kBucket));

    // Comparing the whole map of relative path to content catches lost, extra and altered files at
    // once. Empty folders do not appear in it, which is why the bucket folder is checked
    // separately.
    EXPECT_EQ(Snapshot(root_), (std::map<std::string, std::string>{
                                   {"experiences/Old Town.lumo", "old town"},
                                   {"experiences/Plain.lumo", "plain"},
                                   {"videos/Old Town/a.png", "image"},
                                   {"videos/Old Town/clip 1.mp4", "clip one"},
                                   {"videos/Plain/x y.ogg", "audio"},
                               }));
    EXPECT_TRUE(fs::is_directory(root_ + "/lumo-tours"));  // The bucket folder itself is left, empty.
    EXPECT_FALSE(fs::exists(root_ + "/lu-mo"));
    // The messages also pin the order: experiences before media, and a folder before the files in
    // it. The clip is logged under "Old Town", so its folder had already been renamed by then.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "expDirName: " + root_ + "/experiences/",
                                  "moving exps",
                                  "replacing '+' file: " + root_ + "/experiences/Old Town.lumo",
                                  "vidDirName: " + root_ + "/videos/",
                                  "moving vids",
                                  "replacing '+' dir: " + root_ + "/videos/Old Town",
                                  "replacing '+' file: " + root_ + "/videos/Old Town/clip 1.mp4",
                                  "replacing '+' file: " + root_ + "/videos/Plain/x y.ogg",
                              }));
}

TEST_F(CacheNamingUpdaterTest, ASecondRunMovesNothing) {
    OldLayout();
    ASSERT_TRUE(CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(kBucket));
    const auto after = Snapshot(root_);
    // Files arriving in the old places later are not moved over the new folders.
    Put("lu-mo/Late+Dir/late+file.mp4", "late");
    Put("lumo-tours/Experiences/Late+One.lumo", "late");
    LogCapture log;
    // Both new folders exist by now, and that alone stops each step, even though there are files
    // waiting in the old places.
    EXPECT_FALSE(CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(kBucket));
    auto now = Snapshot(root_);
    // The late files must still be under their old names. Had one been moved or renamed, this
    // erase would miss it and the comparison with the first result would fail.
    now.erase("lu-mo/Late+Dir/late+file.mp4");
    now.erase("lumo-tours/Experiences/Late+One.lumo");
    EXPECT_EQ(now, after);
    // The target folders are logged even when nothing moves; the "moving" lines are what is
    // absent.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"expDirName: " + root_ + "/experiences/",
                                                        "vidDirName: " + root_ + "/videos/"}));
}

// Turning "A+B.lumo" into "A B.lumo" would overwrite the other file, so the name with the plus
// stays as it is. The same holds for a whole media folder, whose files are not merged into the
// existing one.
TEST_F(CacheNamingUpdaterTest, ANameThatIsAlreadyTakenKeepsBothFiles) {
    Put("lumo-tours/Experiences/A+B.lumo", "plus");
    Put("lumo-tours/Experiences/A B.lumo", "space");
    Put("lu-mo/Old+Town/v.mp4", "plus dir");
    Put("lu-mo/Old Town/v.mp4", "space dir");
    LogCapture log;
    EXPECT_TRUE(CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(kBucket));
    EXPECT_EQ(Snapshot(root_), (std::map<std::string, std::string>{
                                   {"experiences/A B.lumo", "space"},
                                   {"experiences/A+B.lumo", "plus"},
                                   {"videos/Old Town/v.mp4", "space dir"},
                                   {"videos/Old+Town/v.mp4", "plus dir"},
                               }));
    // One warning for the experience file and one for the media folder.
    EXPECT_EQ(log.Messages(Level::Warning).size(), 2u);
}

TEST_F(CacheNamingUpdaterTest, EachStepRunsOnItsOwn) {
    // Media in the old place, no old experiences: the media still move.
    Put("lu-mo/Tour/a+b.mp4", "media");
    // One step moving something is enough for true.
    EXPECT_TRUE(CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(kBucket));
    EXPECT_EQ(Snapshot(root_), (std::map<std::string, std::string>{{"videos/Tour/a b.mp4", "media"}}));

    // Experiences already in the new place: the old ones are left alone.
    Put("experiences/New.lumo", "new");
    Put("lumo-tours/Experiences/Old.lumo", "old");
    // The videos folder was made by the first call and the experiences folder by the line above,
    // so neither step has anything to do.
    EXPECT_FALSE(CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(kBucket));
    EXPECT_TRUE(fs::exists(root_ + "/lumo-tours/Experiences/Old.lumo"));
}

TEST_F(CacheNamingUpdaterTest, ABucketNameCannotPointOutsideTheCache) {
    // This is exactly where "../outside" would lead from the cache root, so joining the bucket
    // name unchecked would find a file to move.
    temp_.Write("outside/Experiences/Secret.lumo", "not ours");
    for (const char* bucket : {"../outside", "..", "a/b", "/abs"}) {
        // A fresh capture per name, so that the count below belongs to this bucket alone.
        LogCapture log;
        EXPECT_FALSE(CacheUtils::RunCacheUpdaterFromAWSToAzureNaming(bucket)) << bucket;
        EXPECT_EQ(log.Messages(Level::Warning).size(), 1u) << bucket;
    }
    EXPECT_TRUE(fs::exists(temp_.Path() / "outside/Experiences/Secret.lumo"));
    EXPECT_FALSE(fs::exists(root_ + "/experiences"));
}

TEST_F(CacheNamingUpdaterTest, TheComponentMigratesOnceAfterItsDelay) {
    OldLayout();
    // A power of two is exact in binary, so adding it up frame after frame brings no rounding
    // error.
    constexpr double kStep = 1.0 / 64.0;
    Lumo::Engine engine(std::make_unique<Lumo::VirtualClock>(kStep));
    auto& updater = engine.CreateObject("Updater").AddComponent<CacheNamingUpdater>();
    updater.oldBucketName = kBucket;
    updater.delay = 0.5f;

    engine.Frame();
    const double started = Lumo::Time().time;
    // Runs while the next frame would still fall short of the delay: with steps of 1/64 that is 31
    // frames, and frame 32 reaches 0.5. The small tolerance keeps a rounding error from adding a
    // frame that would already migrate.
    while (Lumo::Time().time + kStep < started + 0.5 - 1e-9) {
        engine.Frame();
        ASSERT_FALSE(fs::exists(root_ + "/experiences")) << "at " << Lumo::Time().time;
    }
    // The first of these frames reaches the delay and the second gives the component one frame of
    // slack.
    engine.Frame();
    engine.Frame();
    EXPECT_TRUE(fs::exists(root_ + "/experiences/Old Town.lumo"));
    EXPECT_TRUE(fs::exists(root_ + "/videos/Old Town/clip 1.mp4"));
}

TEST_F(CacheNamingUpdaterTest, TheComponentCanBeToldNotToMigrate) {
    OldLayout();
    Lumo::Engine engine;
    auto& updater = engine.CreateObject("Updater").AddComponent<CacheNamingUpdater>();
    updater.oldBucketName = kBucket;
    // Has to be set before the engine runs, since the flag is meant to stop the migration at the
    // start.
    updater.updateCacheNamingOnStart = false;
    engine.RunFor(3);
    EXPECT_FALSE(fs::exists(root_ + "/experiences"));
    EXPECT_TRUE(fs::exists(root_ + "/lu-mo/Old+Town/clip+1.mp4"));
}

}  // namespace
