/*
 * Collects a frame before it draws anything: the sphere's picture and view go into a FrameKey, the
 * sorted canvases and the reticle into the UiRenderer. Only then can Draw compare the frame with
 * the last one and skip it. Otherwise the sphere is drawn first, the collected UI is flushed over
 * it, and the OpenGL state is reset. DrawSphere shares the choice of player with Draw through
 * UpdateSphere, but leaves the remembered frame, the picture count and the UI alone.
 */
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

// Tells nested canvases from outermost ones; Draw hands only the outermost to the UI renderer. The
// mere presence of a Canvas on an ancestor counts, whether it is enabled or not.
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
    // The constructor is private, so std::make_unique could not reach it.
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

bool SceneRenderer::Draw(const Engine& engine, int width, int height, bool onlyIfChanged) {
    // A minimised window may have no size; at least 1 keeps the aspect ratio below free of a
    // division by zero.
    width = std::max(1, width);
    height = std::max(1, height);
    const UI::Camera* camera = UI::Camera::main();
    const ViewProjection view =
        ViewProjection::FromCamera(camera, static_cast<float>(width) / static_cast<float>(height));
    FrameKey key;
    key.width = width;
    key.height = height;

    Color tint = Color::White();
    Quaternion sphereRotation = Quaternion::Identity();
    const bool sphere = UpdateSphere(engine, tint, sphereRotation);
    // Without a sphere these fields keep their defaults, so a camera move then counts only through
    // what it changes in the UI.
    if (sphere) {
        Vector3 right, up, forward;
        view.RayBasis(right, up, forward);
        key.picture = sphere_->picture();
        key.tint = {tint.r, tint.g, tint.b, tint.a};
        key.rays = {right.x, right.y, right.z, up.x, up.y, up.z, forward.x, forward.y, forward.z};
        key.sphereRotation = {sphereRotation.x, sphereRotation.y, sphereRotation.z, sphereRotation.w};
    }

    std::vector<CanvasEntry> canvases;
    for (const UI::Canvas* canvas : engine.FindObjectsOfType<UI::Canvas>()) {
        if (!canvas->enabled() || HasCanvasAbove(canvas->gameObject()))
            continue;
        const bool world = canvas->renderMode == UI::RenderMode::WorldSpace;
        const Vector3 offset = canvas->gameObject().transform.Position() - view.position;
        canvases.push_back({canvas, world, world ? offset.Magnitude() : 0});
    }
    // World canvases of order 0 at distances 5 and 2 and of order 1 at 10 are drawn as 5, 2, 10,
    // then the screen canvases. Those all have distance 0, so at equal order the stable sort keeps
    // them as the engine listed them.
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
            // Also keeps the division below away from zero. Leaving the loop means no other gaze
            // module is tried and reticle_ stays empty.
            if (clip[3] <= 1e-4f)
                break;  // behind the viewer: nothing to draw
            // Clip coordinates divided by w run from -1 to 1 across the screen: 0.5 at a width of
            // 800 gives (0.5 + 1) * 0.5 * 800 = 600.
            point = {(clip[0] / clip[3] + 1) * 0.5f * static_cast<float>(width),
                     (clip[1] / clip[3] + 1) * 0.5f * static_cast<float>(height)};
        }
        ui_->DrawReticle(point, options_.reticleDiameter);
        reticle_ = point;
        break;
    }
    ui_->EndFrame();

    // Has to follow EndFrame, when the UI of this frame is complete. drawn_ is empty before the
    // first frame, so that one is drawn in any case.
    if (onlyIfChanged && drawn_ && *drawn_ == key && ui_->SameAsLastFlush())
        return false;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The sphere covers every pixel; only a frame without it starts from black.
    if (!sphere) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (sphere) {
        sphere_->Draw(view, tint, sphereRotation);
        // Counts frames that show the sphere, so a picture drawn again counts again.
        ++videoFramesDrawn_;
    }
    ui_->Flush();
    ResetGlState();
    drawn_ = key;
    return true;
}

// The first enabled player with an enabled renderer decides, even if it has no picture yet; later
// ones are not tried. `tint` is written only when the material has the colour, so callers set a
// default first.
bool SceneRenderer::UpdateSphere(const Engine& engine, Color& tint, Quaternion& sphereRotation) {
    for (const Media::VideoPlayer* player : engine.FindObjectsOfType<Media::VideoPlayer>()) {
        if (!player->enabled())
            continue;
        const UI::Renderer* renderer = player->GetComponent<UI::Renderer>();
        if (!renderer || !renderer->enabled())
            continue;
        if (renderer->sharedMaterial && renderer->sharedMaterial->HasProperty("_Color"))
            tint = renderer->sharedMaterial->GetColor("_Color");
        sphereRotation = player->gameObject().transform.Rotation();
        return sphere_->Update(*player);
    }
    return false;
}

bool SceneRenderer::DrawSphere(const Engine& engine, const ViewProjection& view, int width, int height) {
    Color tint = Color::White();
    Quaternion sphereRotation = Quaternion::Identity();
    const bool sphere = UpdateSphere(engine, tint, sphereRotation);
    glViewport(0, 0, std::max(1, width), std::max(1, height));
    if (sphere) {
        sphere_->Draw(view, tint, sphereRotation);
    } else {
        // Without this the bound framebuffer would keep its earlier content.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ResetGlState();
    return sphere;
}

void SceneRenderer::ResetGlState() {
    // Another renderer (libmpv's) draws in this context between our frames and expects the
    // defaults; the viewport, blending function and clear colour are set by each anyway.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // glBindTexture acts on the active unit, so unit 0 is selected before its texture is unbound.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindSampler(0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

}  // namespace Lumo::SdlGl
