// Animator: the parameters of an animation state machine that widgets drive — named
// boolean and integer values that the machine's transitions read.
//
// Widgets only ever set and read parameters, so this holds just those; clips and
// transitions belong to whatever plays them.
#pragma once

#include <map>
#include <string>

#include "platform/scene/Component.h"

namespace Lumo::UI {

class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    // A parameter never set reads as false.
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetInteger(const std::string& name, int value) { integers_[name] = value; }
    // A parameter never set reads as 0.
    int GetInteger(const std::string& name) const {
        auto it = integers_.find(name);
        return it != integers_.end() ? it->second : 0;
    }

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, int> integers_;
};

}  // namespace Lumo::UI
