// ToolPinsController: the pins controller of the tool scene. It reuses the player's update
// cycle (stop, clear, migrate, sort, spawn) and changes how a pin is spawned and cleared: each
// pin record becomes a pin view made from the template of its kind and look, which the author
// clicks, drags and edits. It also adds pins where the author clicks and changes pin records
// for the menus.
//
// Views and menus name pins by pinID, never by a pointer into the set's list, which edits
// reallocate; a rebuild closes the menus first, since the views they point at are destroyed.
// A pin of an unknown kind or look is left out of the view (logged) and stays in the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/GazableModel.h"
#include "platform/core/Math.h"
#include "player/pins/PinsController.h"

namespace Lumo {
class VideoSet;
}

namespace Lumo::Tool {

class ToolGazableBase;

class ToolPinsController : public PinsController {
public:
    float pinToolDistance = 100;
    int selectedGazableType = 0;

    static ToolPinsController* instance();

    // A pin where the author clicked (screen pixels), of the kind and look chosen in the
    // right-click menu, leading to the first set.
    void OnClickAddNewPin(Vector3 mousePosition);
    // The pin position for a screen point: at pinToolDistance in front of the main camera,
    // turned back by pinPlayerRotation so that the view shows it where it was clicked.
    Vector3 ScreenToAdjustedWorldPoint(Vector2 screenPoint) const;

    void RemovePin(std::int32_t pinID);
    void UpdatePinTransitionTo(std::int32_t pinID, std::int32_t newTransitionTo);
    void UpdatePinCustomText(std::int32_t pinID, const std::string& customText);
    void UpdatePinPosition(std::int32_t pinID, Vector3 newPosition);

    // The record of the pin with that id in the current set; null when none.
    static GazableModel* FindModel(std::int32_t pinID);
    // The live view of that pin; null when none.
    ToolGazableBase* FindView(std::int32_t pinID) const;
    std::vector<ToolGazableBase*> Views() const;

protected:
    Routine ClearPinsRoutine() override;
    void SpawnPin(const GazableModel& model) override;
};

// The world point a screen point (pixels) shows at `depth` in front of the main camera (along
// its view axis); straight ahead of the origin without a camera.
Vector3 ScreenToWorldPointAtDepth(Vector2 screenPoint, float depth);

// Closes the three left-click menus (their views are about to go).
void HideAllPinMenus();

}  // namespace Lumo::Tool
