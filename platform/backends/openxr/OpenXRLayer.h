// OpenXRLayer: the VR layer of a headset reached through OpenXR (Debian's loader and whatever
// runtime the machine has installed). The window's OpenGL context (GLX) is handed to the
// runtime; each display frame the video sphere is drawn once per eye into the runtime's
// swapchain images, and the session's state changes tell when the headset is put on and
// taken off (OpenXRSessionStates).
//
//     std::string why;
//     auto headset = XR::OpenXR::OpenXRLayer::Create(why);   // no runtime: null, `why` says so
//     if (headset && headset->StartSession(why)) XR::VRLayer::SetCurrent(headset.get());
//     ...each frame: headset->PollEvents(); headset->RenderFrame(base, drawEye);
//
// Refresh rates come from the XR_FB_display_refresh_rate extension where the runtime has it;
// elsewhere the layer reports no display whose rate can be set.
#pragma once

#include <openxr/openxr.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/openxr/OpenXRSessionStates.h"
#include "platform/backends/sdl_gl/ViewProjection.h"
#include "platform/xr/FlatVRLayer.h"

namespace Lumo::XR::OpenXR {

class OpenXRLayer : public FlatVRLayer {
public:
    // Draws the scene seen through `view` into the framebuffer bound now, `width` x `height`.
    using DrawEye = std::function<void(const SdlGl::ViewProjection& view, int width, int height)>;

    // Connects to the runtime and finds a head-mounted display; null with the reason in
    // `error` (no runtime installed, no headset) otherwise.
    static std::unique_ptr<OpenXRLayer> Create(std::string& error);
    ~OpenXRLayer() override;

    // Opens the session on the OpenGL context current on this thread, with a swapchain per
    // eye; false with the reason otherwise.
    bool StartSession(std::string& error);
    // Reads the runtime's events: state changes (mount changes, the session beginning and
    // ending), a lost instance. Once per frame, before the frame's updates.
    void PollEvents();
    // Shows one frame in the headset while the session runs: each eye sees the scene through
    // `base` (the main camera's place) turned by the head pose. Waits for the headset's frame
    // timing. False when nothing was drawn (session not running, headset not showing it).
    // `eyes` are the camera's (VRLayer::cameraEyes): an eye left out shows black, none at all
    // submits nothing.
    bool RenderFrame(const SdlGl::ViewProjection& base, StereoEyes eyes, const DrawEye& drawEye);

    bool sessionRunning() const { return running_; }
    // The runtime ended the session (the viewer left the app from the headset): time to quit.
    bool exitRequested() const { return exitRequested_; }

    bool userPresent() const override { return presence_.mounted(); }
    void Recenter() override;
    bool hasDisplay() const override;
    float displayFrequency() const override;
    std::vector<float> displayFrequenciesAvailable() const override;
    bool SetDisplayFrequency(float hz) override;

private:
    struct Eye {
        XrSwapchain swapchain = XR_NULL_HANDLE;
        int width = 0, height = 0;
        std::vector<unsigned> images;  // GL texture names
    };
    struct RefreshRate {
        PFN_xrEnumerateDisplayRefreshRatesFB enumerate = nullptr;
        PFN_xrGetDisplayRefreshRateFB get = nullptr;
        PFN_xrRequestDisplayRefreshRateFB request = nullptr;
    };

    OpenXRLayer() = default;
    void EnterState(XrSessionState state);
    void EndSession();
    bool DrawEyes(XrTime displayTime, const SdlGl::ViewProjection& base, StereoEyes eyes, const DrawEye& drawEye,
                  std::vector<XrCompositionLayerProjectionView>& views);

    XrInstance instance_ = XR_NULL_HANDLE;
    XrSystemId system_ = XR_NULL_SYSTEM_ID;
    bool hasRefreshRateExtension_ = false;
    RefreshRate refresh_;
    XrSession session_ = XR_NULL_HANDLE;
    XrSpace space_ = XR_NULL_HANDLE;
    std::vector<Eye> eyes_;
    unsigned framebuffer_ = 0;
    SessionPresence presence_;
    bool running_ = false;
    bool exitRequested_ = false;
    // The head's yaw at the last re-centre, taken off every view (degrees).
    float recenterYaw_ = 0;
    float lastHeadYaw_ = 0;
};

}  // namespace Lumo::XR::OpenXR
