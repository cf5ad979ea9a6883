// WelcomeBackUI: the screen a signed-in viewer meets: their name, a button to go on to the next
// screen of the "Main" menu and one to sign out (which takes the sign-in screens back to the
// login screen).
//
// The name is written each time the screen is shown, so after a sign-out and a sign-in under
// another account the screen greets the viewer who is signed in now.
#pragma once

#include "accounts/screens/AuthUI.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace Lumo::Menus {

class WelcomeBackUI : public Component {
public:
    Ref<AuthUI> authUI;
    Ref<UI::Text> userNameText;

    void OnClickContinue();
    void OnClickLogout();

    void OnEnable() override;
};

}  // namespace Lumo::Menus
