#include "menus/CachingUI.h"

#include "menus/MenuStateManager.h"

namespace Lumo::Menus {

namespace {

constexpr const char* kMainMenu = "Main";

}  // namespace

void CachingUI::OnClickContinue() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToNextState();
}

void CachingUI::OnClickBack() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToPrevState();
}

void CachingUI::OnClickCancel() {
    if (MenuStateManager* menu = MenuStateManager::Find(kMainMenu)) menu->GoToFirstState();
}

void CachingUI::OnEnable() {
    SceneObject* parent = entreesParent.Get();
    if (parent) {
        // Copy: destroying changes nothing in the list until the end of the frame, but the
        // lines made below join it.
        const std::vector<SceneObject*> old = parent->children();
        for (SceneObject* child : old) child->Destroy();
    }
    entrees.clear();
    if (fillExperiencesListDynamically) FillFromPlaylistConfiguration();
    if (!parent || !entreeTemplate) return;
    for (const std::string& url : experienceURLs) {
        CachingEntreeUI& line = entreeTemplate(*parent);
        line.experienceURL = url;
        entrees.emplace_back(&line);
    }
}

}  // namespace Lumo::Menus
