// APISwitcher: points the account client at the editor's or the production server when it is
// created. Our development editor is the authoring tool: while it runs the player's scenes
// (its preview), the editor URL is taken; everywhere else the production URL.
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

    void Awake() override;
};

}  // namespace Lumo::API
