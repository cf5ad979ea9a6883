// GazeUISettings: the timing values every gaze widget reads — how long a dwell takes, how fast
// progress grows and drains, how fast panels fade and how long they stay after the gaze leaves.
//
// A scene holds one settings object (through a GazeUIManager) and publishes it as the current
// instance; widgets read instance() at the moment they need a value. Current() is for readers
// that cannot go on without one: with no instance it throws, which ends the routine or handler
// that asked (the frame loop logs it) instead of reading through a null pointer.
#pragma once

#include "platform/core/Ref.h"

class GazeUISettings : public Lumo::Trackable {
public:
    float gazeProgressTime = 1.0f;
    float gazeGainFocusSpeed = 1.0f;
    float gazeLoseFocusSpeed = 2.0f;
    // Kept with the settings; no widget behaviour depends on it.
    float gazeStayAfterClickTime = 0.3f;
    float panelFadeInSpeed = 1.0f;
    float panelFadeOutSpeed = 1.0f;
    float panelStayAliveAfterGazeExit = 1.0f;

    // The current settings, or null when none is published (or the published one is gone).
    static GazeUISettings* instance() { return instance_.Get(); }
    static void SetInstance(GazeUISettings* settings) { instance_ = Lumo::Ref<GazeUISettings>(settings); }
    // The current settings; throws std::runtime_error when none is published.
    static GazeUISettings& Current();

    // Publishes this object as the current settings.
    void LoadSettings() { SetInstance(this); }

private:
    static inline Lumo::Ref<GazeUISettings> instance_;
};
