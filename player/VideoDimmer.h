// VideoDimmer: darkens the video sphere while a set loads, by recolouring its material.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace Lumo::UI {
class Renderer;
}

enum class VideoDimLevel : int { lit = 0, dim = 1, black = 2 };

class VideoDimmer : public Lumo::Component {
public:
    Lumo::Ref<Lumo::UI::Renderer> mRenderer;
    Lumo::Color lightColor = Lumo::Color::White();
    Lumo::Color dimmedColor{0.5f, 0.5f, 0.5f, 1};
    Lumo::Color blackColor = Lumo::Color::Black();
    VideoDimLevel curDimLevel = VideoDimLevel::lit;

    void Awake() override;
    void SetDimLevel(VideoDimLevel dimLevel);
    // For scene events that carry a plain number.
    void SetDimLevel(int dimLevel);
};
