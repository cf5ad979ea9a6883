// What the content records need to know of the authoring tool: whether it is running, and the
// distance and format version its pins controller gives to pins when an experience is saved.
#pragma once

namespace Lumo {

struct ToolRuntime {
    static inline bool isRunning = false;
    static inline float pinToolDistance = 70;
    static inline float pinsToolVersion = 4.1f;
};

}  // namespace Lumo
