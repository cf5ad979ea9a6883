/*
 * Checks a list line that reads an experience, shows its counts and icon, and downloads its
 * content from a store into a cache on disk. A test first publishes a tour, puts chosen files in
 * the cache and goes online or stays offline; only then does it make the line, because activating
 * the line starts its reading of the experience. The engine is then stepped until a condition
 * holds. Results are read from the line's texts and sprites, the log, the cache files and the
 * store's request counts, which show what was fetched and what was not.
 */
#include <gtest/gtest.h>

#include "delivery/FileDownload.h"
#include "delivery/FileDownloadManager.h"
#include "menus/CachingEntreeUI.h"
#include "menus/ExperienceContent.h"
#include "menus/tests/MenuTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Lumo::Menus::Testing {
namespace {

class CachingEntreeUITest : public MenuTest {
protected:
    // A line with its texts, icon, progress and button images, made as a scene builder makes it.
    CachingEntreeUI& MakeLine(const std::string& url, SceneObject* parent = nullptr) {
        SceneObject& object = engine.CreateObject("Line", parent);
        // The object stays inactive until every field is set, so the component wakes with its URL,
        // texts and images in place.
        object.SetActive(false);
        auto& line = object.AddComponent<CachingEntreeUI>();
        line.experienceURL = url;
        line.nameText = &object.AddComponent<UI::Text>();
        SceneObject& total = engine.CreateObject("Total", &object);
        line.totalVideosText = &total.AddComponent<UI::Text>();
        SceneObject& cached = engine.CreateObject("Cached", &object);
        line.cachedVideosText = &cached.AddComponent<UI::Text>();
        SceneObject& icon = engine.CreateObject("Icon", &object);
        line.IconImage = &icon.AddComponent<UI::Image>();
        SceneObject& progress = engine.CreateObject("Progress", &object);
        line.progressImage = &progress.AddComponent<UI::Image>();
        SceneObject& button = engine.CreateObject("Button", &object);
        line.downloadOrStopImage = &button.AddComponent<UI::Image>();
        // Two separate sprites, so that a pointer comparison tells which of the two the button
        // shows.
        line.downloadIcon = std::make_shared<UI::Sprite>();
        line.stopIcon = std::make_shared<UI::Sprite>();
        object.SetActive(true);
        return line;
    }
    // Joins the three texts so that one comparison covers them all, as in "Harbour|2 Files|1
    // Cached".
    std::string Texts(const CachingEntreeUI& line) const {
        return line.nameText->text + "|" + line.totalVideosText->text + "|" + line.cachedVideosText->text;
    }
    // Runs the line's meta routine to its end: the answer, then the routine's next step.
    bool RunMeta(const CachingEntreeUI& line) {
        // Both conditions are needed: a line that has not begun is not downloading either, and
        // only a set experience shows that the answer came. False means the wait ran out.
        if (!RunUntil([&] { return line.experience && !line.IsDownloading(); })) return false;
        engine.RunFor(0.5);
        return true;
    }
    // Runs until the content routine's end message is in the log.
    bool RunUntilLogged(const std::string& message) {
        // Messages stay in the log, so one logged before the call ends the wait at once. A test
        // that waits for the same text twice must clear the log in between.
        return RunUntil([&] { return log.Contains(message); });
    }
};

TEST_F(CachingEntreeUITest, ContentUrlsComeInDownloadOrderWithEmptyNarrationKeptAndBarePinsLeftOut) {
    const std::string url = PutTour("Harbour");
    const Experience e = Experience::LoadExperienceFromLocalFile((storeRoot.Path() / "experiences/Harbour.lumo").string());
    const std::string b = "/content/Harbour/";
    // Nine entries: the icon and the screenshot, four for the first set and three for the second.
    // The empty strings keep the places of the second set's alternative video and narration, so
    // code that walks this list must expect empty URLs.
    EXPECT_EQ(ExperienceContentUrls(e),
              (std::vector<std::string>{store.Url(b + "icon.png"), store.Url(b + "shot.png"),
                                        store.Url(b + "first.mp4"), store.Url(b + "first-alt.mp4"),
                                        store.Url(b + "first.ogg"), store.Url(b + "pin-picture.png"),
                                        store.Url(b + "second.mp4"), "", ""}));
    // The query is cut off and the escape decoded: "b%20c.mp4?x=1" gives "b c.mp4".
    EXPECT_EQ(UrlFileName("http://h/a/b%20c.mp4?x=1"), "b c.mp4");
}

TEST_F(CachingEntreeUITest, MetaRoutineShowsSetsAndCachedVideosAndTheIcon) {
    const std::string url = PutTour("Harbour");
    // The cache is filled before the line is made, because the line counts the cached videos while
    // it reads the experience.
    PreCache("/content/Harbour/first.mp4");
    PreCache("/content/Harbour/first-alt.mp4");
    PreCache("/content/Harbour/first.ogg");  // a narration is no video
    PreCache("/content/Harbour/icon.png");
    GoOnline();
    CachingEntreeUI& line = MakeLine(url);
    // No frame has run yet, so the placeholder is set by the activation itself.
    EXPECT_EQ(line.nameText->text, "fetching name...");
    ASSERT_TRUE(RunMeta(line));
    // The first number counts video sets, the second single video files. The tour has two sets but
    // three videos, since the first set also has an alternative one; here first.mp4 and
    // first-alt.mp4 are cached.
    EXPECT_EQ(Texts(line), "Harbour|2 Files|2 Cached");
    EXPECT_TRUE(line.IsIconLoaded());
    ASSERT_TRUE(line.IconImage->sprite && line.IconImage->sprite->texture);
    EXPECT_EQ(line.IconImage->sprite->texture->width, 4);
    // The sprite's rect is as wide as the texture, so the icon is shown in its full width.
    EXPECT_EQ(line.IconImage->sprite->rect.width, 4);
    EXPECT_EQ(line.downloadOrStopImage->sprite, line.downloadIcon);
    EXPECT_FALSE(log.Contains("Something went wrong with the downlaod :("));
}

TEST_F(CachingEntreeUITest, AMissingExperienceLogsTheFailedDownload) {
    GoOnline();
    CachingEntreeUI& line = MakeLine(store.Url("/experiences/Nowhere"));
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Something went wrong with the downlaod :("); }));
    // The name comes only from a loaded experience, so after a failure the placeholder stays.
    EXPECT_EQ(line.nameText->text, "fetching name...");
    EXPECT_EQ(line.LastDownloadResult(), Cache::DownloadResult::Error);
}

TEST_F(CachingEntreeUITest, OfflineTheCachedExperienceIsReadAndCounted) {
    const std::string url = PutTour("Harbour");
    PreCache("/experiences/Harbour.lumo");
    PreCache("/content/Harbour/second.mp4");
    // The test never goes online, so the texts can only come from the cached experience file. Two
    // frames are enough, as no transfer is waited for.
    CachingEntreeUI& line = MakeLine(url);
    engine.RunFrames(2);
    EXPECT_EQ(Texts(line), "Harbour|2 Files|1 Cached");
}

TEST_F(CachingEntreeUITest, OfflineWithNothingCachedTheLineWaitsForOneReconnect) {
    const std::string url = PutTour("Harbour");
    // With this fault the watcher's probe fails, which makes it report that there is no internet.
    // It is set before the watcher wakes, so the first probe already meets it.
    store.SetFault(ContentStore::Fault::NotFound);
    SceneObject& watcherObject = engine.CreateObject("Watcher");
    watcherObject.SetActive(false);
    auto& watcher = watcherObject.AddComponent<NetworkWatcher>();
    watcher.networkWatcherFileUrl = store.Url("/probe.txt");
    watcherObject.SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Internet available: False"); }));

    CachingEntreeUI& line = MakeLine(url);
    engine.RunFrames(2);
    EXPECT_EQ(line.nameText->text, "fetching name...");
    // Having neither a connection nor a cached file, the line registers with the watcher for the
    // reconnect.
    EXPECT_EQ(watcher.didConnectToInternet.ListenerCount(), 1u);
    // Each round wakes the line again. If waking added another listener, the count would reach
    // four here, and the reconnect would start several fetches of the same experience.
    for (int i = 0; i < 3; ++i) {
        line.gameObject().SetActive(false);
        line.gameObject().SetActive(true);
        engine.Frame();
    }
    EXPECT_EQ(watcher.didConnectToInternet.ListenerCount(), 1u);

    store.SetFault(ContentStore::Fault::None);
    // The wait has a larger limit because the line moves on only after a later probe of the
    // watcher succeeds.
    ASSERT_TRUE(RunUntil([&] { return line.experience != nullptr; }, 30000));
    ASSERT_TRUE(RunMeta(line));
    EXPECT_EQ(Texts(line), "Harbour|2 Files|0 Cached");
    // The line takes its listener away once it has been used, so later reconnects do not start the
    // reading again.
    EXPECT_EQ(watcher.didConnectToInternet.ListenerCount(), 0u);
    EXPECT_EQ(store.RequestCount("/experiences/Harbour.lumo"), 1u);
}

TEST_F(CachingEntreeUITest, DownloadingEverythingCountsOnlyVideosAndSaysSo) {
    const std::string url = PutTour("Harbour");
    PreCache("/content/Harbour/first.mp4");
    GoOnline();
    CachingEntreeUI& line = MakeLine(url);
    ASSERT_TRUE(RunMeta(line));
    EXPECT_EQ(line.NumOfCachedVideos(), 1);
    line.OnClickDownloadOrStop();
    // The icon changes within the click itself, before any frame runs.
    EXPECT_EQ(line.downloadOrStopImage->sprite, line.stopIcon);
    ASSERT_TRUE(RunUntilLogged("Did download all videos for Harbour"));
    for (const char* file : {"icon.png", "shot.png", "first.mp4", "first-alt.mp4", "first.ogg", "pin-picture.png",
                             "second.mp4"}) {
        SCOPED_TRACE(file);
        const std::string path = std::string("/content/Harbour/") + file;
        // The cached copy must equal the served file. The leading slash is dropped because joining
        // a path that starts with one would replace the store's root instead of extending it.
        EXPECT_EQ(IO::Files::ReadAllText(Cached(path)), IO::Files::ReadAllText((store.Root() / path.substr(1)).string()));
    }
    // Of the seven files only first.mp4, first-alt.mp4 and second.mp4 are videos, hence 3; the
    // number of sets stays 2.
    EXPECT_EQ(Texts(line), "Harbour|2 Files|3 Cached");
    EXPECT_EQ(store.RequestCount("/content/Harbour/first.mp4"), 1u) << "an already cached file is only confirmed";
    // How far the transfer is at the first progress report depends on timing, so either end of the
    // range is accepted.
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Downloading : Harbour : icon.png : 0.0%") ||
                log.Contains(Log::Level::Info, "Downloading : Harbour : icon.png : 100.0%"));
}

TEST_F(CachingEntreeUITest, StoppingPausesTheTransferKeepsThePartialAndSaysStopped) {
    const std::string url = PutTour("Harbour", 400000);
    GoOnline();
    CachingEntreeUI& line = MakeLine(url);
    ASSERT_TRUE(RunMeta(line));
    // The store holds back the rest of a body after 1000 bytes, so the stop below surely falls in
    // the middle of first.mp4.
    store.PauseBodyAt(1000);
    line.OnClickDownloadOrStop();
    const std::string partial = Cached("/content/Harbour/first.mp4") + ".part";
    // Waits for bytes on disk and not just for the request, so that there is a partial file to
    // keep when the stop comes.
    ASSERT_TRUE(RunUntil([&] { return IO::Files::FileExists(partial) && IO::Files::FileLength(partial) >= 1000; }));
    line.OnClickDownloadOrStop();  // downloading: asks to stop
    ASSERT_TRUE(RunUntilLogged("Stopped downloading Harbour"));
    // Released only after the stop is logged. Released earlier, the file could complete and there
    // would be nothing left to stop.
    store.ClearBodyPause();
    EXPECT_TRUE(IO::Files::FileExists(partial));
    // The partial has its own name, so an unfinished video does not count as cached.
    EXPECT_FALSE(IO::Files::FileExists(Cached("/content/Harbour/first.mp4")));
    EXPECT_FALSE(log.Contains("Did download all videos for Harbour"));
    // A stop ends the walk through the files: the next one, first-alt.mp4, is not reported as bad,
    // and second.mp4 is never requested.
    EXPECT_FALSE(log.Contains("Bad Video URL: " + store.Url("/content/Harbour/first-alt.mp4")));
    EXPECT_EQ(store.RequestCount("/content/Harbour/second.mp4"), 0u);
}

// Another screen's transfer of a file that the line joined can be paused from there: the file is
// not downloaded, so the line ends with the error message, not the all-downloaded one.
TEST_F(CachingEntreeUITest, ASharedTransferPausedByAnotherScreenIsAFailureOfTheLine) {
    const std::string url = PutTour("Harbour", 400000);
    GoOnline();
    CachingEntreeUI& line = MakeLine(url);
    ASSERT_TRUE(RunMeta(line));
    store.PauseBodyAt(1000);
    auto* manager = Cache::FileDownloadManager::instance();
    ASSERT_NE(manager, nullptr);
    // The other transfer starts before the click, so the line finds the file already being written
    // and joins it.
    auto other = manager->StartFileDownload(store.Url("/content/Harbour/first.mp4"),
                                            [](Cache::DownloadResult, const std::string&) {}, false, true);
    ASSERT_TRUE(other);
    line.OnClickDownloadOrStop();
    // The pause has to wait for the join. Earlier, the line could meet a paused transfer instead
    // of sharing a running one.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Joining the download already writing " + Cached("/content/Harbour/first.mp4")); }));
    // Paused before the store releases the body, since otherwise the file could complete first.
    other->Pause();
    store.ClearBodyPause();
    ASSERT_TRUE(RunUntilLogged("There was an error downloading some videos Harbour"));
    EXPECT_FALSE(log.Contains("Did download all videos for Harbour"));
}

TEST_F(CachingEntreeUITest, AnyFailedOrMalformedFileEndsWithTheErrorMessage) {
    struct Case {
        const char* name;  // also the experience's name, so the cases share no cache files
        std::function<void(Experience&)> spoil;
        // A message that must also be in the log; when empty, only the end message is checked.
        std::string reported;
    };
    // The first URL is well formed but names a file the store does not have. The second is no URL,
    // and the log must quote it. Both have to lead to the same end message.
    const std::vector<Case> cases{
        {"MissingFile", [&](Experience& e) { e.screenshotURL = store.Url("/content/MissingFile/gone.png"); }, ""},
        {"MalformedUrl", [](Experience& e) { e.videoSets[0].onlineAltVideoURL = "not a url"; },
         "Bad Video URL: not a url"},
    };
    GoOnline();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log, so it is cleared to let each check see only its own case's
        // messages.
        log.Clear();
        const std::string url = PutTour(c.name);
        const auto file = storeRoot.Path() / "experiences" / (std::string(c.name) + ".lumo");
        Experience e = Experience::LoadExperienceFromLocalFile(file.string());
        c.spoil(e);
        // Overwrites the tour just published with the spoiled one. This must come before the line
        // is made, which fetches the file.
        store.Put("/experiences/" + std::string(c.name) + ".lumo", IO::Json::Write(e, IO::JsonStyle::Pretty));
        CachingEntreeUI& line = MakeLine(url);
        ASSERT_TRUE(RunMeta(line));
        line.OnClickDownloadOrStop();
        ASSERT_TRUE(RunUntilLogged("There was an error downloading some videos " + std::string(c.name)));
        if (!c.reported.empty()) {
            EXPECT_TRUE(log.Contains(Log::Level::Error, c.reported));
        }
        EXPECT_FALSE(log.Contains("Did download all videos for " + std::string(c.name)));
        // The files after the failure were still fetched.
        EXPECT_TRUE(IO::Files::FileExists(Cached("/content/" + std::string(c.name) + "/second.mp4")));
    }
}

TEST_F(CachingEntreeUITest, WithoutInternetNothingIsTransferred) {
    const std::string url = PutTour("Harbour");
    // With the experience cached the line loads offline, so the click gets as far as the check for
    // internet.
    PreCache("/experiences/Harbour.lumo");
    CachingEntreeUI& line = MakeLine(url);
    engine.RunFrames(2);
    line.OnClickDownloadOrStop();
    ASSERT_TRUE(RunUntilLogged("No Internet Available, Can't Download Harbour"));
    // The icon is the first file in download order, so no request for it means that the walk never
    // began.
    EXPECT_EQ(store.RequestCount("/content/Harbour/icon.png"), 0u);
}

// The playlist selector runs a line's downloads on its playlist entry; the routine must end
// with the line, not go on writing into a line that is gone.
class Origin : public Component {};

TEST_F(CachingEntreeUITest, ADestroyedLineStopsTheRoutineRunningOnItsOrigin) {
    const std::string url = PutTour("Harbour", 400000);
    GoOnline();
    SceneObject& originObject = engine.CreateObject("Entry");
    Origin& origin = originObject.AddComponent<Origin>();
    // The line is a child of the entry, so destroying the line leaves the entry alive, and with it
    // the component that runs the routine.
    CachingEntreeUI& line = MakeLine(url, &originObject);
    ASSERT_TRUE(RunMeta(line));
    store.PauseBodyAt(1000);
    line.DownloadExperienceContent(&origin);
    const std::string partial = Cached("/content/Harbour/first.mp4") + ".part";
    ASSERT_TRUE(RunUntil([&] { return IO::Files::FileExists(partial) && IO::Files::FileLength(partial) >= 1000; }));
    ASSERT_TRUE(line.IsDownloading());
    line.gameObject().Destroy();
    engine.Frame();
    // Cleared after the line is gone, so that the search below sees only what is logged later.
    log.Clear();
    store.ClearBodyPause();
    // Gives a routine that survived the line enough time to resume the released transfer, log
    // something or go on to second.mp4.
    engine.RunFor(3);
    for (const std::string& m : log.Messages()) EXPECT_EQ(m.find("Harbour"), std::string::npos) << m;
    EXPECT_EQ(store.RequestCount("/content/Harbour/second.mp4"), 0u);
}

}  // namespace
}  // namespace Lumo::Menus::Testing
