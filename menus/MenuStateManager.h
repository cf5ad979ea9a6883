// MenuStateManager: one menu of a menu scene, a state machine whose states are screens.
//
// Entering a state shows its objects and hides the others it names; leaving it reverses that.
// Each menu registers itself by `menuName` when it is created, so screens reach it by name
// ("Main", "Auth", ...) and move it forward, backward, to its first state or to a named state.
// The states and their order are scene data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "menus/MainStateObjects.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace Lumo::Menus {

class MenuStateManager : public Component {
public:
    std::string menuName;
    std::string initialState;
    bool deactivateAllStatesOnEnable = true;
    bool deactivateAllStatesOnDisable = true;
    bool useInitialState = true;
    std::vector<MainStateObjects> mainStateObjects;

    // The current state; empty while no state is active.
    const std::string& State() const { return state_; }
    // A state change from the current state to `state`.
    void SetState(const std::string& state) { ChangeState(state); }

    void GoToState(const std::string& state) { ChangeState(state); }
    void GoToNextState();
    void GoToPrevState();
    void GoToFirstState() { ChangeState(initialState); }
    void DeactivateAllStates();

    // Index in mainStateObjects of the entry entered last.
    int CurrentMainStateObject() const { return currentMainStateObject; }

    // The registry of menus by name. Find answers null (and logs the scene fault) for a name
    // that no live menu holds.
    static const std::map<std::string, Ref<MenuStateManager>>& instances();
    static MenuStateManager* Find(const std::string& menuName);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    int currentMainStateObject = 0;

private:
    void ChangeState(const std::string& to);
    void MoveBy(int step);

    std::string state_;
    // Counts state changes, so a change started by a state's own event listener supersedes the
    // change that raised the event, and index and state keep naming the same entry.
    std::uint64_t changeSerial_ = 0;
    // The name this menu holds in the registry, when it holds one (a live menu may have held
    // the name first).
    std::string registeredName_;
    bool registered_ = false;
};

}  // namespace Lumo::Menus
