// GazeUIManager: the scene component that holds the scene's gaze settings and publishes them as
// the current GazeUISettings when it is created.
#pragma once

#include <memory>

#include "gaze_ui/GazeUISettings.h"
#include "platform/scene/Component.h"

class GazeUIManager : public Lumo::Component {
public:
    std::shared_ptr<GazeUISettings> settings;

    void Awake() override { GazeUISettings::SetInstance(settings.get()); }
};
