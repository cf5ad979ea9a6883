// AuthUI: the root of the sign-in screens. Whenever it is enabled it sends the "Auth" menu to
// the screen that fits who the viewer is: "WelcomeBack" for a signed-in viewer, "Login" for
// anyone else.
#pragma once

#include "platform/scene/Component.h"

namespace Lumo::Menus {

class AuthUI : public Component {
public:
    void Reset();

    void OnEnable() override { Reset(); }
};

// Whether the live user holder has a signed-in viewer (false without a holder).
bool ViewerIsSignedIn();

}  // namespace Lumo::Menus
