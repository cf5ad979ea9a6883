/*
 * Keeps an OpenXR session beside the window, or reports once why there is none and yields null.
 * Open starts the session and registers its layer as the current VR layer. From then on BeginFrame
 * feeds the layer its events, Render lets it draw the video sphere, and the destructor withdraws
 * the registration. Without OpenXR in the build the same members compile to empty bodies.
 */
#include "app/WindowHeadset.h"

#include <cstdlib>
#include <string>

#include "platform/backends/sdl_gl/SceneRenderer.h"
#include "platform/backends/sdl_gl/ViewProjection.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/xr/VRLayer.h"
#ifdef LUMO_HAVE_OPENXR
#include "platform/backends/openxr/OpenXRLayer.h"
#endif

namespace Lumo::App {

namespace {

void SayNotUsed(const std::string& reason) {
    Log::Warning(std::string(WindowHeadset::kNotUsed) + reason + "; playing flat on the screen");
}

}  // namespace

#ifdef LUMO_HAVE_OPENXR

struct WindowHeadset::Impl {
    std::unique_ptr<XR::OpenXR::OpenXRLayer> layer;
};

std::unique_ptr<WindowHeadset> WindowHeadset::Open() {
    // The loader reports a missing runtime in several lines of its own on stderr; the player
    // says it once. A value the user set for the loader is kept.
    setenv("XR_LOADER_DEBUG", "none", 0);
    std::string error;
    auto layer = XR::OpenXR::OpenXRLayer::Create(error);
    // Either step can fail and leave its reason in error; a null layer is never asked to start.
    if (!layer || !layer->StartSession(error)) {
        SayNotUsed(error);
        return nullptr;
    }
    Log::Info("Headset in use through OpenXR");
    // The registration is a raw pointer. Moving the unique_ptr into impl below keeps the layer's
    // address, so it stays valid until the destructor.
    XR::VRLayer::SetCurrent(layer.get());
    auto impl = std::make_unique<Impl>();
    impl->layer = std::move(layer);
    return std::unique_ptr<WindowHeadset>(new WindowHeadset(std::move(impl)));
}

WindowHeadset::~WindowHeadset() {
    // Another layer may have become current since, and that one stays. The check runs before impl_
    // is freed, so no dangling layer remains registered.
    if (&XR::VRLayer::Current() == impl_->layer.get()) XR::VRLayer::SetCurrent(nullptr);
}

void WindowHeadset::BeginFrame() {
    impl_->layer->PollEvents();
}

void WindowHeadset::Render(const Engine& engine, SdlGl::SceneRenderer& renderer) {
    const UI::Camera* camera = UI::Camera::main();
    const SdlGl::ViewProjection base = SdlGl::ViewProjection::FromCamera(camera, 1);
    // Without a main camera there is no per-camera eye choice, so both eyes are drawn.
    const XR::StereoEyes eyes = camera ? impl_->layer->cameraEyes(camera->gameObject()) : XR::StereoEyes::Both;
    impl_->layer->RenderFrame(base, eyes, [&](const SdlGl::ViewProjection& view, int width, int height) {
        renderer.DrawSphere(engine, view, width, height);
    });
}

bool WindowHeadset::exitRequested() const {
    return impl_->layer->exitRequested();
}

#else

struct WindowHeadset::Impl {};

std::unique_ptr<WindowHeadset> WindowHeadset::Open() {
    SayNotUsed("this build has no OpenXR support");
    return nullptr;
}

WindowHeadset::~WindowHeadset() = default;
void WindowHeadset::BeginFrame() {}
void WindowHeadset::Render(const Engine&, SdlGl::SceneRenderer&) {}
bool WindowHeadset::exitRequested() const { return false; }

#endif

WindowHeadset::WindowHeadset(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

}  // namespace Lumo::App
