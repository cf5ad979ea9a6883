// APISwitcher: points the account client at the editor's or the production server when it is
// created: the editor's while the application runs inside the development editor, the
// production one everywhere else.
//
// Which is which is the app's to say (`insideEditor`): our development editor is the authoring
// tool, and its preview of the player's scenes counts as the editor too.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::API {

class API;

class APISwitcher : public Component {
public:
    Ref<API> api;
    std::string editorBaseUrl;
    std::string productionBaseUrl;
    bool insideEditor = false;

    void Awake() override;
};

}  // namespace Lumo::API
