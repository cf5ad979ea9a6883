/*
 * Checks that each dim level writes its colour to the renderer's material, and that an unknown
 * level logs an error and changes nothing.
 */
#include <gtest/gtest.h>

#include "platform/core/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Material.h"
#include "platform/ui/Renderer.h"
#include "player/VideoDimmer.h"

namespace Lumo::Testing {
namespace {

TEST(VideoDimmerTest, EachLevelSetsItsColourAndAnUnknownLevelOnlyLogs) {
    Log::LogCapture log;
    Engine engine;
    SceneObject& sphere = engine.CreateObject("Sphere");
    // The object is activated only once the renderer, its material and the dimmed colour are set.
    sphere.SetActive(false);
    auto& renderer = sphere.AddComponent<UI::Renderer>();
    renderer.sharedMaterial = std::make_shared<UI::Material>();
    auto& dimmer = sphere.AddComponent<VideoDimmer>();
    dimmer.mRenderer = &renderer;
    dimmer.dimmedColor = {0.3f, 0.3f, 0.3f, 1};
    sphere.SetActive(true);
    const UI::Material& material = *renderer.sharedMaterial;
    EXPECT_EQ(material.GetColor("_Color"), Color::White());

    dimmer.SetDimLevel(VideoDimLevel::black);
    EXPECT_EQ(material.GetColor("_Color"), Color::Black());
    // The plain number 1 selects the same level as VideoDimLevel::dim.
    dimmer.SetDimLevel(1);
    EXPECT_EQ(material.GetColor("_Color"), (Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(dimmer.curDimLevel, VideoDimLevel::dim);

    dimmer.SetDimLevel(7);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Case unsupported!"));
    // The colour of the last valid level stays after the refused 7.
    EXPECT_EQ(material.GetColor("_Color"), (Color{0.3f, 0.3f, 0.3f, 1}));
}

}  // namespace
}  // namespace Lumo::Testing
