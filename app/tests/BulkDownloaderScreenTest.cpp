// The bulk downloader's screen as the builder makes it: a line per URL that the controller
// finds (toggle, "Status", "Url"), and buttons wired to the batch, the stop and the delete.
#include <gtest/gtest.h>

#include "app/BulkDownloaderScreen.h"
#include "content/Experience.h"
#include "delivery/DownloadLumoFilesAndVideosController.h"
#include "delivery/FileDownloadManager.h"
#include "delivery/FileDownloadSync.h"
#include "delivery/NetworkWatcher.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/Http.h"
#include "platform/io/Json.h"
#include "platform/testing/ContentStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

using Lumo::Testing::ContentStore;
using Lumo::Testing::TempDir;
namespace UI = Lumo::UI;

// Builds the bulk downloader's screen on a virtual clock and works it through its own buttons and
// toggles. The first test is one sequence against a loopback store, in which each stage needs the
// state left by the one before: network seen, line ticked, file downloaded, file deleted. The
// second test needs no store and looks only at where the lines are laid out.
TEST(BulkDownloaderScreenTest, TheBuiltScreenDownloadsTheTickedLinesAndDeletesThem) {
    TempDir dir;
    // The data path is shared by the whole process, so it is set before the engine exists and
    // reset at the end.
    Lumo::IO::Application::SetPersistentDataPath(dir.Str() + "/cache");
    ContentStore store(dir.Path() / "store");
    store.Put("/probe.txt", "the store answers");
    store.Put("/videos/S/a.mp4", std::string(5000, 'a'));
    Lumo::Experience tour("Screen");
    tour.videoSets = {Lumo::VideoSet("A", store.Url("/videos/S/a.mp4"))};
    // Other.lumo is named on the screen but not put in the store. Its line is never ticked, so
    // nothing asks for it.
    store.Put("/experiences/Screen.lumo", Lumo::IO::Json::Write(tour, Lumo::IO::JsonStyle::Pretty));
    {
        // The engine lives in an inner scope, so it and its components are gone before the syncs
        // are awaited and the data path is reset.
        Lumo::Engine engine(std::make_unique<Lumo::VirtualClock>());
        engine.CreateObject("Downloads").AddComponent<Lumo::Cache::FileDownloadManager>();
        engine.CreateObject("Watcher").AddComponent<Lumo::NetworkWatcher>().networkWatcherFileUrl = store.Url("/probe.txt");
        auto& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<UI::Canvas>();
        const auto screen = Lumo::App::BuildBulkDownloaderScreen(
            engine, canvas, {store.Url("/experiences/Screen.lumo"), store.Url("/experiences/Other.lumo")});
        // The virtual clock does not wait for real sockets, so the idle callback gives the
        // loopback transfers some real time between steps. The bound of 4000 keeps a stuck
        // transfer from hanging the test.
        auto run = [&](const std::function<bool()>& done) {
            return engine.RunUntil(done, 4000, [] { Lumo::IO::Http::WaitForActivity(0.05); });
        };
        // The watcher must have seen the probe file before the download button is pressed.
        ASSERT_TRUE(run([] { return Lumo::Cache::InternetWatcher::InternetAvailable(); }));

        ASSERT_EQ(screen.lines->children().size(), 2u);
        // A line without the named child yields "(none)", which makes the comparison fail with a
        // readable value.
        auto text = [&](size_t line, const char* name) {
            for (Lumo::SceneObject* child : screen.lines->children()[line]->children())
                if (child->name() == name) return child->GetComponent<UI::Text>()->text;
            return std::string("(none)");
        };
        EXPECT_EQ(text(0, "Url"), "Screen.lumo");
        EXPECT_EQ(text(0, "Status"), "Download 0");
        EXPECT_EQ(text(1, "Url"), "Other.lumo");

        screen.lines->children()[0]->GetComponentInChildren<UI::Toggle>()->SetIsOn(true);
        screen.downloadButton->Press();
        // Checked before the engine takes another step, so the press itself has to start the batch
        // and switch the buttons.
        EXPECT_TRUE(screen.controller->IsDownloading());
        EXPECT_FALSE(screen.deleteButton->interactable);
        EXPECT_TRUE(screen.stopButton->interactable);
        ASSERT_TRUE(run([&] { return !screen.controller->IsDownloading(); }));
        EXPECT_EQ(text(0, "Status"), "Cached");
        // Looks at the file on disk as well, since the status text alone would not prove that all
        // 5000 bytes arrived.
        EXPECT_EQ(Lumo::IO::Files::FileLength(dir.Str() + "/cache/videos/S/a.mp4"), 5000);
        EXPECT_TRUE(screen.deleteButton->interactable);

        screen.deleteButton->Press();
        EXPECT_EQ(text(0, "Status"), "Download 0");
        EXPECT_FALSE(Lumo::IO::Files::Exists(dir.Str() + "/cache/videos/S/a.mp4"));
    }
    // Pending syncs must end before the path is reset and the temporary folder goes away.
    Lumo::Cache::FileDownloadSync::Instance().WaitForPendingSyncs();
    Lumo::IO::Application::Reset();
}

// However long the pick, the lines stay inside their list, above the buttons.
TEST(BulkDownloaderScreenTest, ALongPickKeepsEveryLineInsideTheList) {
    for (const std::size_t count : {std::size_t{2}, std::size_t{12}, std::size_t{14}}) {
        SCOPED_TRACE(count);
        Lumo::Engine engine(std::make_unique<Lumo::VirtualClock>());
        auto& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<UI::Canvas>();
        canvas.AddComponent<UI::RectTransform>().sizeDelta = {1920, 1080};
        // The same URL is repeated on purpose: duplicates still get a line each, and only their
        // number matters for the layout.
        const std::vector<std::string> urls(count, "http://store.test/experiences/Tour.lumo");
        const auto screen = Lumo::App::BuildBulkDownloaderScreen(engine, canvas, urls, {1100, 560});
        ASSERT_EQ(screen.lines->children().size(), count);
        const auto list = UI::RectOf(screen.lines)->GetWorldCorners();
        // Corners 0 and 2 lie opposite each other, so the smaller and larger y give bottom and top
        // whichever of the two is higher.
        const float listBottom = std::min(list[0].y, list[2].y), listTop = std::max(list[0].y, list[2].y);
        for (Lumo::SceneObject* line : screen.lines->children()) {
            const auto corners = UI::RectOf(line)->GetWorldCorners();
            // The small tolerance lets a line lie flush with the edge of the list despite float
            // rounding.
            EXPECT_GE(std::min(corners[0].y, corners[2].y), listBottom - 0.01f) << line->name();
            EXPECT_LE(std::max(corners[0].y, corners[2].y), listTop + 0.01f) << line->name();
        }
    }
}

}  // namespace
