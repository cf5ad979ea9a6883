#include "platform/backends/sdl_gl/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "platform/backends/sdl_gl/Gl.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GazeInputModule.h"
#include "platform/ui/Material.h"
#include "platform/ui/Renderer.h"

namespace Lumo::SdlGl {

namespace {

bool HasCanvasAbove(const SceneObject& object) {
    for (const SceneObject* o = object.parent(); o; o = o->parent()) {
        if (o->GetComponent<UI::Canvas>())
            return true;
    }
    return false;
}

struct CanvasEntry {
    const UI::Canvas* canvas;
    bool world;
    float distance;
};

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(const SceneRendererOptions& options,
                                                     std::string& error) {
    std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
    renderer->options_ = options;
    renderer->sphere_ = VideoSphereRenderer::Create(error);
    if (!renderer->sphere_)
        return nullptr;
    renderer->ui_ = UiRenderer::Create(options.fontPath, error);
    if (!renderer->ui_)
        return nullptr;
    return renderer;
}

void SceneRenderer::Draw(const Engine& engine, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const UI::Camera* camera = UI::Camera::main();
    const ViewProjection view =
        ViewProjection::FromCamera(camera, static_cast<float>(width) / static_cast<float>(height));

    for (const Media::VideoPlayer* player : engine.FindObjectsOfType<Media::VideoPlayer>()) {
        if (!player->enabled())
            continue;
        const UI::Renderer* renderer = player->GetComponent<UI::Renderer>();
        if (!renderer || !renderer->enabled())
            continue;
        Color tint = Color::White();
        if (renderer->sharedMaterial && renderer->sharedMaterial->HasProperty("_Color"))
            tint = renderer->sharedMaterial->GetColor("_Color");
        if (sphere_->Draw(view, *player, tint, player->gameObject().transform.Rotation()))
            ++videoFramesDrawn_;
        break;
    }

    std::vector<CanvasEntry> canvases;
    for (const UI::Canvas* canvas : engine.FindObjectsOfType<UI::Canvas>()) {
        if (!canvas->enabled() || HasCanvasAbove(canvas->gameObject()))
            continue;
        const bool world = canvas->renderMode == UI::RenderMode::WorldSpace;
        const Vector3 offset = canvas->gameObject().transform.Position() - view.position;
        canvases.push_back({canvas, world, world ? offset.Magnitude() : 0});
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.world != b.world)
            return a.world;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.distance > b.distance;
    });

    ui_->BeginFrame(width, height);
    for (const CanvasEntry& entry : canvases) ui_->DrawCanvas(*entry.canvas, view);

    reticle_.reset();
    for (const UI::GazeInputModule* gaze : engine.FindObjectsOfType<UI::GazeInputModule>()) {
        if (!gaze->enabled())
            continue;
        Vector2 point{static_cast<float>(width) / 2, static_cast<float>(height) / 2};
        const SceneObject* reticle = gaze->reticle.Get();
        if (reticle && reticle->activeInHierarchy()) {
            const auto clip = view.ToClip(reticle->transform.Position());
            if (clip[3] <= 1e-4f)
                break;  // behind the viewer: nothing to draw
            point = {(clip[0] / clip[3] + 1) * 0.5f * static_cast<float>(width),
                     (clip[1] / clip[3] + 1) * 0.5f * static_cast<float>(height)};
        }
        ui_->DrawReticle(point, options_.reticleDiameter);
        reticle_ = point;
        break;
    }
    ui_->EndFrame();
}

}  // namespace Lumo::SdlGl
