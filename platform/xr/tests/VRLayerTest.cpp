/*
 * Checks when a requested device name comes into effect and which layer Current() gives back. The
 * device tests step an engine by hand, since the layer compares frame numbers to decide which name
 * to report.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/Engine.h"
#include "platform/xr/FlatVRLayer.h"
#include "platform/xr/VRLayer.h"

namespace Lumo::XR {
namespace {

TEST(FlatVRLayerTest, ALoadedDeviceTakesEffectAtTheStartOfTheNextFrame) {
    Engine engine;
    FlatVRLayer layer;
    EXPECT_EQ(layer.loadedDeviceName(), "");

    layer.LoadDeviceByName("cardboard");
    EXPECT_EQ(layer.loadedDeviceName(), "");
    engine.Frame();
    EXPECT_EQ(layer.loadedDeviceName(), "cardboard");

    // Asked inside a frame: the old device stays for the rest of that frame.
    std::string seenInFrame;
    engine.onBeginFrame.Add([&] {
        // The frame run above was number 1, so both listeners act in the next one: the request is
        // made as it begins and the name is read later, while it renders.
        if (engine.time().frameCount == 2)
            layer.LoadDeviceByName("Oculus");
    });
    engine.onRender.Add([&] {
        if (engine.time().frameCount == 2)
            seenInFrame = layer.loadedDeviceName();
    });
    engine.Frame();
    EXPECT_EQ(seenInFrame, "cardboard");
    engine.Frame();
    EXPECT_EQ(layer.loadedDeviceName(), "Oculus");
}

TEST(FlatVRLayerTest, TheLatestRequestWinsWithinAFrame) {
    Engine engine;
    FlatVRLayer layer;
    layer.LoadDeviceByName("cardboard");
    engine.Frame();
    layer.LoadDeviceByName("Oculus");
    // Made in the same frame as the request for "Oculus", so it replaces that one and "cardboard"
    // remains the loaded name.
    layer.LoadDeviceByName("None");
    EXPECT_EQ(layer.loadedDeviceName(), "cardboard");
    engine.Frame();
    EXPECT_EQ(layer.loadedDeviceName(), "None");
}

TEST(VRLayerTest, CurrentIsTheInstalledLayerOrTheFlatDefault) {
    FlatVRLayer installed;
    VRLayer::SetCurrent(&installed);
    VRLayer::Current().SetEnabled(true);
    VRLayer::Current().Recenter();
    VRLayer::Current().Recenter();
    EXPECT_TRUE(installed.enabled());
    EXPECT_EQ(installed.recenterCount(), 2);

    // Also needed because `installed` is a local that must not stay current after the test ends.
    VRLayer::SetCurrent(nullptr);
    VRLayer& fallback = VRLayer::Current();
    EXPECT_NE(&fallback, &installed);
    // The default layer is shared by the whole process and may have been re-centred before, so the
    // test compares with its earlier count.
    const int before = fallback.recenterCount();
    fallback.Recenter();
    EXPECT_EQ(fallback.recenterCount(), before + 1);
    EXPECT_EQ(installed.recenterCount(), 2);
}

}  // namespace
}  // namespace Lumo::XR
