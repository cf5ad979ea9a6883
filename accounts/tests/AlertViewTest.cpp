/*
 * Steps an alert panel through its fades on an engine with a virtual clock, so the opacity after
 * each frame is an exact number. The fixture wires a canvas group, a blocker image and two texts
 * into an AlertView, then activates the panel. Tests open alerts through the static Show, which
 * finds the panel by its shared instance, and close them with Hide on the object. Finished hides
 * are counted through onAlertClosed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "accounts/AlertView.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::Testing {
namespace {

class AlertViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& panel = engine_.CreateObject("Alert");
        // The panel stays inactive until its references are set, so the view does not come alive
        // half wired.
        panel.SetActive(false);
        group_ = &panel.AddComponent<UI::CanvasGroup>();
        SceneObject& blocker = engine_.CreateObject("Blocker", &panel);
        blocker.AddComponent<UI::RectTransform>();
        blocker_ = &blocker.AddComponent<UI::Image>();
        title_ = &engine_.CreateObject("Title", &panel).AddComponent<UI::Text>();
        message_ = &engine_.CreateObject("Message", &panel).AddComponent<UI::Text>();
        alert_ = &panel.AddComponent<AlertView>();
        alert_->canvasGroup = Ref<UI::CanvasGroup>(group_);
        alert_->raycastBlocker = Ref<UI::Image>(blocker_);
        alert_->title = Ref<UI::Text>(title_);
        alert_->message = Ref<UI::Text>(message_);
        // Added before activation, so a close raised during set-up is counted too; tests therefore
        // compare closed_ with a value saved earlier, not with 0.
        alert_->onAlertClosed.Add([this] { ++closed_; });
        panel.SetActive(true);
    }

    Engine engine_{std::make_unique<VirtualClock>()};
    UI::CanvasGroup* group_ = nullptr;
    UI::Image* blocker_ = nullptr;
    UI::Text* title_ = nullptr;
    UI::Text* message_ = nullptr;
    AlertView* alert_ = nullptr;
    int closed_ = 0;
};

TEST_F(AlertViewTest, StartsHiddenWithTheBlockerOverTheScreen) {
    EXPECT_EQ(AlertView::instance(), alert_);
    // SetUp ended by activating the panel and no frame has run since, so the view switched itself
    // off during activation.
    EXPECT_FALSE(alert_->gameObject().activeSelf());
    EXPECT_FALSE(blocker_->gameObject().activeSelf());
    EXPECT_EQ(group_->alpha, 0);
    const UI::RectTransform* rect = UI::RectOf(&blocker_->gameObject());
    EXPECT_EQ(rect->anchorMin.x, 0);
    EXPECT_EQ(rect->anchorMin.y, 0);
    EXPECT_EQ(rect->anchorMax.x, 1);
    EXPECT_EQ(rect->anchorMax.y, 1);
    EXPECT_EQ(rect->sizeDelta.x, 0);
    EXPECT_EQ(rect->sizeDelta.y, 0);
}

// With frames of 1/64 s and 10 per second, each frame adds 0.15625: full after 7 frames.
TEST_F(AlertViewTest, FadesInAndOutFrameByFrame) {
    const int closedAtCreation = closed_;
    AlertView::Show("Login Failed", "Incorrect username/password");
    EXPECT_TRUE(alert_->gameObject().activeSelf());
    EXPECT_TRUE(blocker_->gameObject().activeSelf());
    EXPECT_EQ(title_->text, "Login Failed");
    EXPECT_EQ(message_->text, "Incorrect username/password");
    // Six frames reach 0.9375. A seventh full step would give 1.09375, so the exact 1 below also
    // checks the upper limit.
    for (int frame = 1; frame <= 6; ++frame) {
        engine_.RunFrames(1);
        EXPECT_FLOAT_EQ(group_->alpha, frame * 0.15625f) << frame;
    }
    engine_.RunFrames(1);
    EXPECT_EQ(group_->alpha, 1);

    // The blocker goes off at once, but the panel must stay active until the fade ends.
    alert_->Hide();
    EXPECT_FALSE(blocker_->gameObject().activeSelf());
    for (int frame = 1; frame <= 6; ++frame) {
        engine_.RunFrames(1);
        EXPECT_FLOAT_EQ(group_->alpha, 1 - frame * 0.15625f) << frame;
        EXPECT_TRUE(alert_->gameObject().activeSelf());
    }
    EXPECT_EQ(closed_, closedAtCreation);
    engine_.RunFrames(1);
    EXPECT_EQ(group_->alpha, 0);
    EXPECT_EQ(closed_, closedAtCreation + 1);
    EXPECT_FALSE(alert_->gameObject().activeSelf());
    // Further frames must not raise the close event again.
    engine_.RunFrames(3);
    EXPECT_EQ(closed_, closedAtCreation + 1);
}

TEST_F(AlertViewTest, InstantShowAndHide) {
    AlertView::Show("Login Failed", "Password field is empty", true);
    EXPECT_EQ(group_->alpha, 1);
    const int before = closed_;
    alert_->Hide(true);
    EXPECT_EQ(group_->alpha, 0);
    EXPECT_EQ(closed_, before + 1);
    EXPECT_FALSE(alert_->gameObject().activeSelf());
}

// Two fade-out frames leave the alpha at 0.6875. Ten more frames suffice for a full fade-in, and a
// fade-out still running would leave the panel inactive.
TEST_F(AlertViewTest, AShowDuringTheFadeOutTurnsBack) {
    AlertView::Show("A", "B", true);
    alert_->Hide();
    engine_.RunFrames(2);
    AlertView::Show("C", "D");
    engine_.RunFrames(10);
    EXPECT_EQ(group_->alpha, 1);
    EXPECT_TRUE(alert_->gameObject().activeSelf());
    EXPECT_TRUE(blocker_->gameObject().activeSelf());
    EXPECT_EQ(message_->text, "D");
}

// Uses no fixture, so no panel exists here and Show has to take its warning path.
TEST(AlertViewWithoutPanelTest, ShowWithoutAnInstanceWarns) {
    Log::LogCapture log;
    AlertView::Show("Login Failed", "x");
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "No alert panel to show: Login Failed"));
}

}  // namespace
}  // namespace Lumo::Testing
