// RowReorder: the drag rule both entry lists reorder by. While a row's handle is held, the row
// moves one place per 50 pixels the mouse went down since the press (towards zero, clamped to
// the list); on release the entry swaps places with the one at the new index, the entries in
// between keeping theirs.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace Lumo::Tool {

struct RowReorder {
    static constexpr float kMouseDelta = 50;

    Vector2 startingMousePos;
    int startingIndex = 0;
    int curIndex = 0;

    void Begin(Vector2 mouse, int index) {
        startingMousePos = mouse;
        startingIndex = curIndex = index;
    }
    // Screen y grows upwards, so "down" is a falling y.
    int Follow(Vector2 mouse, int count) {
        const float down = startingMousePos.y - mouse.y;
        const int steps = static_cast<int>(std::trunc(std::trunc(down) / kMouseDelta));
        curIndex = std::clamp(startingIndex + steps, 0, std::max(0, count - 1));
        return curIndex;
    }
    template <class T>
    bool Apply(std::vector<T>& entries) const {
        if (startingIndex == curIndex || startingIndex < 0 || curIndex < 0 ||
            startingIndex >= static_cast<int>(entries.size()) || curIndex >= static_cast<int>(entries.size()))
            return false;
        std::swap(entries[static_cast<size_t>(startingIndex)], entries[static_cast<size_t>(curIndex)]);
        return true;
    }
};

}  // namespace Lumo::Tool
