/*
 * Runs a menu as a state machine and keeps live menus findable by name. Awake claims the name and
 * OnDestroy releases it, while enabling and disabling clear or set states as the flags ask. The
 * moves between states end in ChangeState, which deactivates the old entry, then activates the new
 * one. Because listeners run inside those steps, changeSerial_ tells a running change that a newer
 * one has replaced it.
 */
#include "menus/MenuStateManager.h"

#include "platform/core/Log.h"
#include "platform/xr/VRLayer.h"
#include "player/StatusTextView.h"

namespace Lumo::Menus {
namespace {

std::map<std::string, Ref<MenuStateManager>>& Registry() {
    static std::map<std::string, Ref<MenuStateManager>> registry;
    return registry;
}

}  // namespace

const std::map<std::string, Ref<MenuStateManager>>& MenuStateManager::instances() { return Registry(); }

MenuStateManager* MenuStateManager::Find(const std::string& name) {
    auto it = Registry().find(name);
    if (it != Registry().end() && it->second) return it->second.Get();
    Log::Error("No menu is registered as \"" + name + "\"");
    return nullptr;
}

void MenuStateManager::Awake() {
    // Menus are shown flat, also in a headset build.
    XR::VRLayer::Current().SetEnabled(false);
    auto& registry = Registry();
    auto it = registry.find(menuName);
    if (it != registry.end() && it->second && it->second.Get() != this) {
        Log::Error("A menu named \"" + menuName + "\" is already registered; this one is not reachable by name");
        return;
    }
    registry[menuName] = Ref<MenuStateManager>(this);
    // menuName is a public field, so the name actually claimed is kept for OnDestroy to look up.
    registeredName_ = menuName;
    registered_ = true;
}

void MenuStateManager::OnEnable() {
    if (deactivateAllStatesOnEnable) DeactivateAllStates();
    if (useInitialState) ChangeState(initialState);
}

void MenuStateManager::OnDisable() {
    if (deactivateAllStatesOnDisable) DeactivateAllStates();
}

void MenuStateManager::OnDestroy() {
    // Only the menu that holds the name gives it up: a duplicate that was refused leaves the
    // live one registered.
    if (!registered_) return;
    registered_ = false;
    auto& registry = Registry();
    auto it = registry.find(registeredName_);
    if (it != registry.end() && it->second.Get() == this) registry.erase(it);
}

void MenuStateManager::GoToNextState() { MoveBy(1); }

void MenuStateManager::GoToPrevState() { MoveBy(-1); }

void MenuStateManager::MoveBy(int step) {
    // The target is signed so that stepping back from index 0 gives -1 and is refused. With three
    // entries, next from index 1 goes to 2, and next from 2 gives 3, which is refused too.
    const long target = static_cast<long>(currentMainStateObject) + step;
    if (target < 0 || target >= static_cast<long>(mainStateObjects.size())) {
        StatusTextView::TryWriteText("no more states!", 3, LogType::Error);
        return;
    }
    ChangeState(mainStateObjects[static_cast<size_t>(target)].state);
}

void MenuStateManager::DeactivateAllStates() {
    const std::uint64_t serial = ++changeSerial_;
    for (size_t i = 0; i < mainStateObjects.size(); ++i) {
        mainStateObjects[i].Deactivate();
        // A listener has started another change; going on would deactivate entries that change may
        // have just activated.
        if (serial != changeSerial_) return;
    }
    ChangeState("");
}

void MenuStateManager::ChangeState(const std::string& to) {
    // The old name is copied before state_ is overwritten, since the first loop still needs it.
    const std::string from = state_;
    state_ = to;
    const std::uint64_t serial = ++changeSerial_;
    // A listener may change the state again; that later change then owns state and index, and
    // this one stops where it is.
    for (size_t i = 0; i < mainStateObjects.size(); ++i) {
        if (mainStateObjects[i].state != from) continue;
        mainStateObjects[i].Deactivate();
        if (serial != changeSerial_) return;
    }
    for (size_t i = 0; i < mainStateObjects.size(); ++i) {
        if (mainStateObjects[i].state != to) continue;
        // The index moves only when an entry matches. After an empty or unknown name it stays on
        // the entry entered last, and next and previous count from there.
        currentMainStateObject = static_cast<int>(i);
        mainStateObjects[i].Activate();
        return;
    }
    // An empty name is how DeactivateAllStates asks for no state, so it gives no warning.
    if (!to.empty()) Log::Warning("No MainStateObject for state: " + to);
}

}  // namespace Lumo::Menus
