/*
 * Checks a text view that shows a message for a given number of seconds and logs it as well. The
 * fixture puts the view beside a text on a virtual clock of 64 frames a second, so a timer's end
 * can be pinned to one frame. The tests follow a message through its timer, its colour and its log
 * level, then use the static calls, which also work when no view exists.
 */
#include <gtest/gtest.h>

#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "player/StatusTextView.h"

namespace Lumo::Testing {
namespace {

class StatusTextViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& object = engine.CreateObject("Status");
        text = &object.AddComponent<UI::Text>();
        // The text starts filled so that the first test can tell that the view empties it.
        text->text = "left over";
        view = &object.AddComponent<StatusTextView>();
    }
    Log::LogCapture log;
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64.0)};
    UI::Text* text = nullptr;
    StatusTextView* view = nullptr;
};

TEST_F(StatusTextViewTest, StartsEmpty) { EXPECT_EQ(text->text, ""); }

TEST_F(StatusTextViewTest, ALaterTextClearsOnItsOwnTimerAndTheEarlierNeverReturns) {
    view->WriteText("first", 5, LogType::Error);
    engine.RunFor(1);
    view->WriteText("second", 1, LogType::Error);
    EXPECT_EQ(text->text, "second");
    // This stops one frame short of the second message's second; the next frame must clear it.
    engine.RunFor(1 - 1.0 / 64.0);
    EXPECT_EQ(text->text, "second");
    engine.Frame();
    EXPECT_EQ(text->text, "");
    // Six seconds pass the moment when the first message's 5 second timer would have fired.
    engine.RunFor(6);
    EXPECT_EQ(text->text, "");
}

// Hiding non-error texts affects the display alone: a hidden warning still turns the colour yellow
// and is still logged.
TEST_F(StatusTextViewTest, LogTypePicksColourLevelAndVisibility) {
    struct Case {
        LogType type;
        bool onlyErrors;
        bool shown;
        Color color;
        Log::Level level;
    };
    const Color normal{0.1f, 0.2f, 0.3f, 1};
    for (const Case& c : {Case{LogType::Error, true, true, Color::Red(), Log::Level::Error},
                          Case{LogType::Warning, true, false, Color::Yellow(), Log::Level::Warning},
                          Case{LogType::Log, true, false, normal, Log::Level::Info},
                          Case{LogType::Assert, true, false, normal, Log::Level::Info},
                          Case{LogType::Warning, false, true, Color::Yellow(), Log::Level::Warning},
                          Case{LogType::Log, false, true, normal, Log::Level::Info}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Without this, the error shown by the first case would remain for the second, which
        // expects an empty text.
        view->ClearText();
        log.Clear();
        view->normalTextColor = normal;
        view->shouldDisplayOnlyErrorText = c.onlyErrors;
        view->WriteText("message", 2, c.type);
        EXPECT_EQ(text->text, c.shown ? "message" : "");
        EXPECT_EQ(text->color, c.color);
        EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{c.level, "message"}}));
    }
}

TEST_F(StatusTextViewTest, ClearTextEmptiesAndWhitensAndCancelsTheTimer) {
    view->WriteText("error", 1, LogType::Error);
    view->ClearText();
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(text->color, Color::White());
    view->WriteText("again", 5, LogType::Error);
    // Two seconds outlast the cancelled 1 second timer but not the new 5 second one.
    engine.RunFor(2);
    EXPECT_EQ(text->text, "again");
}

TEST_F(StatusTextViewTest, TryWriteTextWithoutAViewOnlyLogs) {
    engine.Find("Status")->Destroy();
    // The destroyed view is gone after this frame, which the null instance confirms.
    engine.Frame();
    ASSERT_EQ(StatusTextView::instance(), nullptr);
    log.Clear();
    StatusTextView::TryWriteText("w", 1, LogType::Warning);
    StatusTextView::TryWriteText("l", 1, LogType::Log);
    StatusTextView::TryWriteText("e", 1, LogType::Error);
    // Exceptions are logged at the error level, like errors.
    StatusTextView::TryWriteText("x", 1, LogType::Exception);
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Log::Level::Warning, "w"},
                                                      {Log::Level::Info, "l"},
                                                      {Log::Level::Error, "e"},
                                                      {Log::Level::Error, "x"}}));
}

// Nested messages are joined by line ends, outermost first, into a single entry. The text stays
// empty because exceptions go to the log alone.
TEST_F(StatusTextViewTest, LogExceptionWritesOneEntryWithEveryNestedMessage) {
    StatusTextView::LogException(std::runtime_error("alone"));
    try {
        try {
            throw std::runtime_error("root cause");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("while loading"));
        }
    } catch (const std::exception& e) {
        StatusTextView::LogException(e);
    }
    EXPECT_EQ(log.Entries(), (std::vector<Log::Entry>{{Log::Level::Error, "alone"},
                                                      {Log::Level::Error, "while loading\nroot cause"}}));
    EXPECT_EQ(text->text, "");
}

}  // namespace
}  // namespace Lumo::Testing
