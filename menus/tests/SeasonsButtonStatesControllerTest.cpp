// The season button: which picture it shows for each state of the set, when it hides, and
// the events it raises.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "menus/SeasonsButtonStatesController.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"

namespace Lumo::UI::Controllers {
namespace {

using State = SeasonsButtonStatesController::SeasonState;

// A button with its two pictures as children, and listeners that write down what the controller
// raises.
class SeasonsButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button = &engine.CreateObject("SeasonButton");
        winter = &engine.CreateObject("ToWinter", button);
        summer = &engine.CreateObject("ToSummer", button);
        seasons = &button->AddComponent<SeasonsButtonStatesController>();
        seasons->ToWinterObjects = {winter};
        seasons->ToSummerObjects = {summer};
        // The three events write to one list, so a test checks their order as well as that they
        // fired.
        seasons->altVideoIsAvaiable.Add([this](bool available) { events.push_back(available ? "alt:true" : "alt:false"); });
        seasons->OnAltVideoAvaiable.Add([this] { events.push_back("available"); });
        seasons->OnAltVideoNotAvaiable.Add([this] { events.push_back("not available"); });
    }

    // Made anew for each test; it owns the objects that the pointers below refer to.
    Engine engine;
    SceneObject* button = nullptr;
    SceneObject* winter = nullptr;
    SceneObject* summer = nullptr;
    SeasonsButtonStatesController* seasons = nullptr;
    std::vector<std::string> events;
};

// The rows run in order on one controller and build on each other: the third expects the summer
// picture only because the second left it on. The fourth repeats the third and expects its events
// again, so an unchanged state is still announced. The last shows that a hidden button comes back.
TEST_F(SeasonsButtonTest, TheStateShowsThePictureOfTheSeasonItSwitchesTo) {
    const struct {
        bool available, playing;
        State state;
        bool shown, winterShown, summerShown;
        std::vector<std::string> events;
    } cases[] = {
        {true, false, State::ToWinter, true, true, false, {"alt:true", "available"}},
        {true, true, State::ToSummer, true, false, true, {"alt:true", "available"}},
        // Nothing to switch to: the button hides, its pictures stay as they were.
        {false, true, State::NA, false, false, true, {"alt:false", "not available"}},
        {false, false, State::NA, false, false, true, {"alt:false", "not available"}},
        {true, false, State::ToWinter, true, true, false, {"alt:true", "available"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.available) + "/" + std::to_string(c.playing));
        // Leaves only the events of this row's update to compare.
        events.clear();
        seasons->UpdateState(c.available, c.playing);
        EXPECT_EQ(seasons->State(), c.state);
        EXPECT_EQ(button->activeSelf(), c.shown);
        EXPECT_EQ(winter->activeSelf(), c.winterShown);
        EXPECT_EQ(summer->activeSelf(), c.summerShown);
        EXPECT_EQ(events, c.events);
    }
}

// The failing listener joins the same event as the recording one, behind it. Its exception must
// reach neither the caller nor OnAltVideoAvaiable, whose entry "available" is still expected.
TEST_F(SeasonsButtonTest, AFailingListenerIsLoggedAndTheOtherEventsStillFire) {
    Log::LogCapture log;
    seasons->altVideoIsAvaiable.Add([](bool) { throw std::runtime_error("listener broke"); });
    seasons->UpdateState(true, false);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Exception in event listener: listener broke"));
    EXPECT_EQ(events, (std::vector<std::string>{"alt:true", "available"}));
}

}  // namespace
}  // namespace Lumo::UI::Controllers
