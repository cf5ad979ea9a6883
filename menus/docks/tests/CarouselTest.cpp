// The carousels on the virtual clock: whole steps turned shift the row order, a head turn
// across north counts the short way round, and rows without buttons or steps stay still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/docks/CarouselButtonsController.h"
#include "menus/docks/FlatCarouselButtonsController.h"
#include "menus/docks/ReverseCarouselButtonsController.h"
#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"

namespace Lumo::Player {
namespace {

class CarouselTest : public ::testing::Test {
protected:
    // A row of `count` buttons "B0".. under a container, and the head at `yaw`.
    template <class Row>
    Row& MakeRow(int count, float yaw, const std::function<void(Row&)>& setUp = {}) {
        // Each call makes a new head, origin and container and overwrites the pointers, so Turn()
        // and the checks reach the latest row only; an earlier row keeps its own head.
        head = &engine.CreateObject("Head");
        Turn(yaw);
        origin = &engine.CreateObject("Origin");
        container = &engine.CreateObject("Buttons", origin);
        for (int i = 0; i < count; ++i)
            engine.CreateObject("B" + std::to_string(i), container).AddComponent<LoadExperienceButton>();
        SceneObject& object = engine.CreateObject("Row");
        // The object stays inactive while the component is added and its fields are filled, so the
        // row finds its head, container and settings when it is activated at the end.
        object.SetActive(false);
        Row& row = object.AddComponent<Row>();
        row.head = head;
        row.experienceButtonsParent = container;
        // The default argument is an empty std::function, and calling that would throw.
        if (setUp) setUp(row);
        object.SetActive(true);
        return row;
    }
    void Turn(float yaw) { head->transform.SetLocalEulerAngles({0, yaw, 0}); }
    std::vector<std::string> Order(const ExperienceButtonsController& row) {
        std::vector<std::string> names;
        // An empty entry shows up as "?" in a failed comparison instead of crashing the test.
        for (const auto& b : row.ButtonsInRowOrder()) names.push_back(b ? b->name() : "?");
        return names;
    }

    Log::LogCapture log;
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64)};
    SceneObject* head = nullptr;
    SceneObject* origin = nullptr;
    SceneObject* container = nullptr;
};

// With five buttons ten degrees apart the row starts at -20. A turn of 25 degrees holds two whole
// steps, so B0 and B1 go to the end and the first angle moves from -20 to 0.
TEST_F(CarouselTest, TwentyFiveDegreesPastATenDegreeStepShiftsTwiceInOneFrame) {
    auto& row = MakeRow<CarouselButtonsController>(5, 0, [this](CarouselButtonsController& r) {
        r.carouselOrigin = origin;
        r.rotSpeedMultiplier = 0;
        r.buttonsStartingPosition = {0, 0, 2};
    });
    engine.Frame();
    EXPECT_FLOAT_EQ(row.FirstButtonAngle(), -20);
    EXPECT_EQ(Order(row), (std::vector<std::string>{"B0", "B1", "B2", "B3", "B4"}));
    Turn(25);
    engine.Frame();
    EXPECT_EQ(row.NumberOfMoves(), 2);
    EXPECT_EQ(Order(row), (std::vector<std::string>{"B2", "B3", "B4", "B0", "B1"}));
    EXPECT_FLOAT_EQ(row.FirstButtonAngle(), 0);
    // Placed again in the new order: the first of the row stands at the first angle.
    const Vector3 first = container->children()[2]->transform.localPosition;
    // B2 is read by its place among the container's children, which is still the order of
    // creation; only the row order has changed. At angle 0 the starting position {0, 0, 2} comes
    // out unturned.
    EXPECT_NEAR(first.x, 0, 1e-5f);
    EXPECT_NEAR(first.z, 2, 1e-5f);
    // Turning back shifts the other way: the last comes to the front.
    Turn(10);
    // From 25 back to 10 is 15 degrees, which holds one whole step, so one button returns to the
    // front.
    engine.Frame();
    EXPECT_EQ(Order(row), (std::vector<std::string>{"B1", "B2", "B3", "B4", "B0"}));
}

TEST_F(CarouselTest, AHeadTurnFromThreeFiftyToTenCountsAsTwentyDegrees) {
    auto& row = MakeRow<CarouselButtonsController>(4, 350, [this](CarouselButtonsController& r) {
        r.carouselOrigin = origin;
        r.rotSpeedMultiplier = 0;
    });
    engine.Frame();
    Turn(10);
    engine.Frame();
    EXPECT_EQ(row.NumberOfMoves(), 2) << "+20 degrees, not -340";
    EXPECT_EQ(Order(row), (std::vector<std::string>{"B2", "B3", "B0", "B1"}));

    // The flat strip slides by the same +20.
    auto& flat = MakeRow<FlatCarouselButtonsController>(4, 350, [this](FlatCarouselButtonsController& r) {
        r.carouselOrigin = origin;
        r.carouselOriginStartingLocPos = {0, 0, 3};
    });
    engine.Frame();
    Turn(10);
    engine.Frame();
    // In this setup the strip moves one unit per degree turned, so an unwrapped difference would
    // show here as -340.
    EXPECT_NEAR(container->transform.localPosition.x, 20, 1e-3f);
    EXPECT_EQ(flat.NumberOfMoves(), 2);
    EXPECT_FLOAT_EQ(flat.FirstButtonX(), 0);
}

TEST_F(CarouselTest, TheReverseCarouselSnapsToItsStepAndComparesAcrossNorthTheShortWay) {
    auto& row = MakeRow<ReverseCarouselButtonsController>(3, 0, [](ReverseCarouselButtonsController& r) {
        r.buttonsStartingPosition = {0, 0, 2};
    });
    // Called by hand in place of the scene, before the first frame and before the head turns.
    row.FirstTimeSetup();
    engine.Frame();
    Turn(15);
    engine.Frame();
    // The container followed the head to 15 and was set back to the step at 10; the 5 degrees left
    // over are dropped.
    EXPECT_FLOAT_EQ(row.LastButtonsUpdateAngle(), 10);
    EXPECT_NEAR(container->transform.localEulerAngles().y, 10, 1e-3f);
    EXPECT_EQ(Order(row), (std::vector<std::string>{"B1", "B2", "B0"}));
    // 25 degrees back takes the container below 0, to 345: one step back, not a step forward.
    Turn(350);
    engine.Frame();
    // From 10 the container goes to -15, which reads as 345. The difference 345 - 10 = 335 wraps
    // to -25, and although that holds two steps, the row goes back by one, to 0.
    EXPECT_FLOAT_EQ(row.LastButtonsUpdateAngle(), 0);
    EXPECT_EQ(Order(row), (std::vector<std::string>{"B0", "B1", "B2"}));
}

TEST_F(CarouselTest, RowsWithoutButtonsOrStepsTurnWithoutShifting) {
    auto& empty = MakeRow<CarouselButtonsController>(0, 0, [this](CarouselButtonsController& r) {
        r.carouselOrigin = origin;
        r.rotSpeedMultiplier = 0;
    });
    engine.Frame();
    Turn(90);
    engine.Frame();
    EXPECT_EQ(empty.ButtonsCount(), 0);
    EXPECT_TRUE(Order(empty).empty());

    auto& still = MakeRow<CarouselButtonsController>(3, 0, [this](CarouselButtonsController& r) {
        r.carouselOrigin = origin;
        r.rotSpeedMultiplier = 0;
        // No whole number of zero-degree steps fits into a turn, so the row must leave its order
        // alone instead of dividing by the step.
        r.angularStep = 0;
    });
    engine.Frame();
    Turn(120);
    engine.Frame();
    EXPECT_EQ(still.NumberOfMoves(), 0);
    EXPECT_EQ(Order(still), (std::vector<std::string>{"B0", "B1", "B2"}));

    auto& reverse = MakeRow<ReverseCarouselButtonsController>(3, 0, [](ReverseCarouselButtonsController& r) {
        // The coefficient scales the step, so 0 makes the effective step 0 even though
        // buttonsAngularStep keeps its default of 10.
        r.rotSpeedCoefficient = 0;
    });
    reverse.FirstTimeSetup();
    engine.Frame();
    Turn(60);
    engine.Frame();
    EXPECT_EQ(Order(reverse), (std::vector<std::string>{"B0", "B1", "B2"}));
}

}  // namespace
}  // namespace Lumo::Player
