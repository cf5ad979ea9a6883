// CachingUI: the caching screen, one state of the "Main" menu. Each time it is shown it builds
// one caching line per experience URL under its container, from the scene's line template;
// the URLs are scene data or, with fillExperiencesListDynamically, the experiences picked in
// the playlist configuration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/CachingEntreeUI.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::Menus {

// Builds one line (its object and its caching component) under the parent. Scenes give a
// function, as there is no cloning of objects.
using CachingEntreeTemplate = std::function<CachingEntreeUI&(SceneObject& parent)>;

class CachingUI : public Component {
public:
    std::vector<std::string> experienceURLs;
    Ref<SceneObject> entreesParent;
    CachingEntreeTemplate entreeTemplate;
    bool fillExperiencesListDynamically = false;
    std::string ServerURL;
    std::string EndpointURL;

    void OnClickContinue();
    void OnClickBack();
    void OnClickCancel();

    // The lines built when the screen was last shown, in URL order.
    const std::vector<Ref<CachingEntreeUI>>& Entrees() const { return entrees; }

    void OnEnable() override;

private:
    void FillFromPlaylistConfiguration();

    std::vector<Ref<CachingEntreeUI>> entrees;
};

}  // namespace Lumo::Menus
