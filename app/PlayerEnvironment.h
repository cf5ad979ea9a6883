// PlayerEnvironment: the process-wide places a player run uses (the cache root, the streaming
// assets, the preferences file, the extra folders a tour may name local videos in), set up from the settings for the life of the run and put back
// when it ends. The headless and the windowed runs share it.
#pragma once

#include <memory>

#include "app/PlayerSettings.h"

namespace Lumo::IO {
class Preferences;
}

namespace Lumo::App {

class PlayerEnvironment {
public:
    explicit PlayerEnvironment(const PlayerSettings& settings);
    ~PlayerEnvironment();
    PlayerEnvironment(const PlayerEnvironment&) = delete;
    PlayerEnvironment& operator=(const PlayerEnvironment&) = delete;

private:
    std::unique_ptr<IO::Preferences> preferences_;
};

}  // namespace Lumo::App
