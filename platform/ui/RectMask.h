// RectMask: clips what is drawn below its object to its rectangle, as the viewport of a scroll
// view needs so that rows scrolled out of it are not drawn over the rest of the panel. The
// renderer applies it on screen-space canvases; nested masks clip to their intersection. The
// graphic raycaster honours it on every canvas: a point outside the mask hits nothing below it.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::UI {

class RectMask : public Component {
public:
    RectMask() { ++live_; }
    ~RectMask() override { --live_; }
    RectMask(const RectMask&) = delete;
    RectMask& operator=(const RectMask&) = delete;

    // Whether any mask exists at all: the raycaster looks for masks on every element it visits,
    // which costs a frame of many pins a good share of its time in scenes that have none.
    static bool AnyExist() { return live_ > 0; }

private:
    static inline int live_ = 0;
};

}  // namespace Lumo::UI
