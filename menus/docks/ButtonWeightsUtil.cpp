/*
 * Computes a weight for each button from its distance to the head's direction. Initialize lays out
 * the virtual places and has to run before UpdateWeights, which starts again from 1 on each call,
 * so weights do not build up over frames.
 */
#include "menus/docks/ButtonWeightsUtil.h"

#include <algorithm>
#include <cmath>

namespace Lumo::Player {

void ButtonWeightsUtil::Initialize(int itemsCount, float step, float wieghtsRange, float maxWeightAddition) {
    itemsCount_ = std::max(0, itemsCount);
    step_ = step;
    wieghtsRange_ = wieghtsRange;
    maxWeightAddition_ = maxWeightAddition;
    virtualPos_.assign(static_cast<size_t>(itemsCount_), 0.0f);
    // The integer halving puts 5 items with a step of 10 at -20, -10, 0, 10 and 20, and 4 items at
    // -20, -10, 0 and 10.
    for (int i = 0; i < itemsCount_; ++i)
        virtualPos_[static_cast<size_t>(i)] = step_ * static_cast<float>(i - itemsCount_ / 2);
    weights_.assign(static_cast<size_t>(itemsCount_), 1.0f);
    totalWeight_ = static_cast<float>(itemsCount_);
}

void ButtonWeightsUtil::UpdateWeights(float headValue) {
    std::fill(weights_.begin(), weights_.end(), 1.0f);
    totalWeight_ = static_cast<float>(itemsCount_);
    // Without a range no button is near enough to grow, and the ratio would divide by zero.
    if (!(wieghtsRange_ > 0) || !std::isfinite(headValue))
        return;
    for (size_t i = 0; i < virtualPos_.size(); ++i) {
        // With a range of 20 and an addition of 0.5, a button 5 degrees away gets ratio 0.75 and
        // weight 1.375; the clamp stops the ratio at 0 beyond the range.
        deltaFromHead_ = std::clamp(std::fabs(virtualPos_[i] - headValue), 0.0f, wieghtsRange_);
        addWeightRatio_ = (wieghtsRange_ - deltaFromHead_) / wieghtsRange_;
        weights_[i] += addWeightRatio_ * maxWeightAddition_;
        totalWeight_ += addWeightRatio_;
    }
}

float ButtonWeightsUtil::WeightAt(int i) const {
    return i >= 0 && static_cast<size_t>(i) < weights_.size() ? weights_[static_cast<size_t>(i)] : 1.0f;
}

}  // namespace Lumo::Player
