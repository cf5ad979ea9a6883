/*
 * Turns the nullable instance into a reference, throwing when there is none.
 */
#include "gaze_ui/GazeUISettings.h"

#include <stdexcept>

GazeUISettings& GazeUISettings::Current() {
    GazeUISettings* settings = instance();
    if (settings == nullptr)
        throw std::runtime_error("GazeUISettings: no settings instance is set");
    return *settings;
}
