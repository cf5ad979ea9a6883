/*
 * Maps a dim level to one of three colours and writes it to the renderer's shared material,
 * starting lit on Awake.
 */
#include "player/VideoDimmer.h"

#include "platform/core/Log.h"
#include "platform/ui/Material.h"
#include "platform/ui/Renderer.h"

void VideoDimmer::Awake() { SetDimLevel(VideoDimLevel::lit); }

void VideoDimmer::SetDimLevel(int dimLevel) { SetDimLevel(static_cast<VideoDimLevel>(dimLevel)); }

void VideoDimmer::SetDimLevel(VideoDimLevel dimLevel) {
    // Recorded before the renderer check, so curDimLevel holds the last request even with no
    // material to colour.
    curDimLevel = dimLevel;
    if (!mRenderer || !mRenderer->sharedMaterial) return;
    Lumo::UI::Material& material = *mRenderer->sharedMaterial;
    switch (dimLevel) {
        case VideoDimLevel::lit:
            material.SetColor("_Color", lightColor);
            break;
        case VideoDimLevel::dim:
            material.SetColor("_Color", dimmedColor);
            break;
        case VideoDimLevel::black:
            material.SetColor("_Color", blackColor);
            break;
        // The int overload casts unchecked, so a 3 ends here: it is logged and the colour stays.
        default:
            Lumo::Log::Error("Case unsupported!");
            break;
    }
}
