// ButtonWeightsUtil: the magnification of a dock row. Each button has a virtual place along the
// row (step degrees apart, the middle one at 0); the closer the head's direction is to a place,
// the more weight its button gets, up to 1 + maxWeightAddition at the place itself and falling
// to 1 at wieghtsRange degrees away. The docks scale and space their buttons by these weights.
//
// totalWeight is the button count plus the sum of the closeness ratios (not of the weights
// added): the docks centre their row on it, and keeping that sum keeps their layout as authored.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace Lumo::Player {

class ButtonWeightsUtil : public Component {
public:
    void Initialize(int itemsCount, float step, float wieghtsRange, float maxWeightAddition);
    // headValue is in degrees along the row, 0 at the middle button.
    void UpdateWeights(float headValue);

    float WieghtsRange() const { return wieghtsRange_; }
    int ItemsCount() const { return itemsCount_; }
    float Step() const { return step_; }
    const std::vector<float>& Weights() const { return weights_; }
    float TotalWeight() const { return totalWeight_; }
    float MaxWeightAddition() const { return maxWeightAddition_; }
    // The weight of button i; 1 for an index the weights do not cover.
    float WeightAt(int i) const;

private:
    float wieghtsRange_ = 0;
    int itemsCount_ = 0;
    float step_ = 0;
    std::vector<float> weights_;
    float totalWeight_ = 0;
    float maxWeightAddition_ = 0;
    std::vector<float> virtualPos_;
    float deltaFromHead_ = 0;
    float addWeightRatio_ = 0;
};

}  // namespace Lumo::Player
