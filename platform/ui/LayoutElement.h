// LayoutElement: what a child tells the layout group that places it: to be left out
// (ignoreLayout), and its minimum and preferred sizes (a negative value means "not given").
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::UI {

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
};

}  // namespace Lumo::UI
