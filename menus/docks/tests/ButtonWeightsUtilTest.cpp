// The dock's weights: the magnification around the head's direction and the total the docks
// centre on, including rows without buttons and a range of zero.
#include <gtest/gtest.h>

#include "menus/docks/ButtonWeightsUtil.h"
#include "menus/docks/RowAngles.h"
#include "platform/scene/Engine.h"

namespace Lumo::Player {
namespace {

class ButtonWeightsUtilTest : public ::testing::Test {
protected:
    Engine engine{std::make_unique<VirtualClock>(1.0 / 64)};
    ButtonWeightsUtil& util = engine.CreateObject("Weights").AddComponent<ButtonWeightsUtil>();
};

TEST_F(ButtonWeightsUtilTest, GazeAtTheMiddleOfFiveGrowsItAndItsNeighboursByTheirCloseness) {
    util.Initialize(5, 10, 20, 0.1f);
    util.UpdateWeights(0);
    const std::vector<float> expected = {1.0f, 1.05f, 1.1f, 1.05f, 1.0f};
    ASSERT_EQ(util.Weights().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(util.Weights()[i], expected[i], 1e-6f) << i;
    // The count plus the ratios (1 + 0.5 + 0.5), not the weights added.
    EXPECT_NEAR(util.TotalWeight(), 7.0f, 1e-6f);
}

TEST_F(ButtonWeightsUtilTest, VirtualPlacesUseTheWholeHalfOfTheCount) {
    // Four buttons sit at -20, -10, 0, 10: the head at 10 grows the last one most.
    util.Initialize(4, 10, 10, 0.2f);
    util.UpdateWeights(10);
    EXPECT_NEAR(util.WeightAt(3), 1.2f, 1e-6f);
    EXPECT_NEAR(util.WeightAt(2), 1.0f, 1e-6f);
    EXPECT_NEAR(util.TotalWeight(), 5.0f, 1e-6f);
    // A head far outside the row weighs nothing up.
    util.UpdateWeights(170);
    for (float w : util.Weights()) EXPECT_EQ(w, 1.0f);
    EXPECT_EQ(util.TotalWeight(), 4.0f);
}

TEST_F(ButtonWeightsUtilTest, DegenerateRowsNeverDivideByZero) {
    const struct {
        int count;
        float range;
        float head;
        float total;
    } cases[] = {{0, 20, 0, 0}, {3, 0, 0, 3}, {3, -5, 0, 3}, {2, 20, std::nanf(""), 2}};
    for (const auto& c : cases) {
        util.Initialize(c.count, 10, c.range, 0.1f);
        util.UpdateWeights(c.head);
        EXPECT_EQ(util.TotalWeight(), c.total) << c.count << " buttons, range " << c.range;
        for (float w : util.Weights()) EXPECT_EQ(w, 1.0f);
    }
    EXPECT_EQ(util.WeightAt(7), 1.0f) << "an index past the row weighs 1";
}

TEST(RowAnglesTest, WrapsAnglesIntoAHalfTurnEitherWay) {
    const struct {
        float in, once, full;
    } cases[] = {{10 - 350, 20, 20}, {350 - 10, -20, -20}, {180, 180, 180}, {-190, 170, 170}, {900, 540, 180}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(RowAngles::WrapOnce(c.in), c.once) << c.in;
        EXPECT_FLOAT_EQ(RowAngles::Wrap180(c.in), c.full) << c.in;
    }
    EXPECT_EQ(RowAngles::Wrap180(std::numeric_limits<float>::infinity()), 0);
}

}  // namespace
}  // namespace Lumo::Player
