#include "platform/ui/Raycasters.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/scene/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Collider.h"
#include "platform/ui/EnabledRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace Lumo::UI {

namespace {

EnabledRegistry<BaseRaycaster>& EnabledRaycasters() {
    static EnabledRegistry<BaseRaycaster> registry;
    return registry;
}

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// The corners come in order around the quad, so the point is inside when it lies on the same
// side of all four edges (either winding, as a mirrored element turns it round).
bool InsideQuad(const std::array<Vector3, 4>& c, Vector2 p) {
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        const Vector2 a{c[i].x, c[i].y};
        const Vector2 b{c[(i + 1) % 4].x, c[(i + 1) % 4].y};
        const float side = Cross(b - a, p - a);
        anyPositive = anyPositive || side > 0;
        anyNegative = anyNegative || side < 0;
    }
    return !(anyPositive && anyNegative);
}

const Graphic* RaycastableGraphic(const SceneObject& object) {
    for (const auto& component : object.components()) {
        auto* graphic = dynamic_cast<const Graphic*>(component.get());
        if (graphic && graphic->enabled() && graphic->raycastTarget)
            return graphic;
    }
    return nullptr;
}

// The objects from just below the canvas down to the one being visited, each with its
// placement in its parent once some element below it has needed it. Corners carried up through
// these are exactly what RectTransform::GetCornersIn(canvas) gives, without working out every
// ancestor's placement again for each element.
struct Level {
    const SceneObject* object;
    std::optional<Vector3> placement;
};

std::array<Vector3, 4> CornersInCanvas(const RectTransform& rt, std::vector<Level>& levels) {
    const Rect r = rt.rect();
    std::array<Vector3, 4> corners = {
        Vector3{r.x, r.y, 0}, Vector3{r.x, r.y + r.height, 0}, Vector3{r.x + r.width, r.y + r.height, 0},
        Vector3{r.x + r.width, r.y, 0}};
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        if (!level->placement)
            level->placement = PlacementInParent(*level->object);
        for (Vector3& corner : corners) corner = StepUp(*level->object, corner, *level->placement);
    }
    return corners;
}

// Hierarchy order is drawing order: each element gets the next depth as it is visited.
void Collect(SceneObject& object, Vector2 point, int& depth, std::vector<Level>& levels,
             const RaycastResult& base, std::vector<RaycastResult>& out) {
    if (!object.activeSelf())
        return;
    const int myDepth = depth++;
    const RectTransform* rt = RectOf(&object);
    // What a mask clips away is not drawn, so it takes no pointer either: a row scrolled out
    // of a scroll view's viewport must not catch the clicks meant for what is shown there.
    if (rt && RectMask::AnyExist() && object.GetComponent<RectMask>() && !InsideQuad(CornersInCanvas(*rt, levels), point))
        return;
    if (rt && RaycastableGraphic(object) && InsideQuad(CornersInCanvas(*rt, levels), point) &&
        GroupsBlockRaycasts(object)) {
        RaycastResult hit = base;
        hit.gameObject = Ref<SceneObject>(&object);
        hit.depth = myDepth;
        out.push_back(hit);
    }
    for (SceneObject* child : object.children()) {
        levels.push_back({child, std::nullopt});
        Collect(*child, point, depth, levels, base, out);
        levels.pop_back();
    }
}

}  // namespace

BaseRaycaster::BaseRaycaster() : sequence_(NextCreationSequence()) {}

BaseRaycaster::~BaseRaycaster() {
    EnabledRaycasters().Remove(this);
}

void BaseRaycaster::OnEnable() {
    EnabledRaycasters().Add(this, sequence_);
}

void BaseRaycaster::OnDisable() {
    EnabledRaycasters().Remove(this);
}

std::vector<BaseRaycaster*> BaseRaycaster::EnabledIn(const Engine& engine) {
    return EnabledRaycasters().ItemsOf(engine);
}

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas ? canvas->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas && canvas->renderMode != RenderMode::WorldSpace)
        return canvas->sortingOrder;
    return INT_MIN;
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    const RectTransform* canvasRect = GetComponent<RectTransform>();
    if (!canvas || !canvasRect || !canvas->enabled() || !Accepts(eventData))
        return;
    SceneObject& root = gameObject();

    RaycastResult base;
    base.module = Ref<BaseRaycaster>(this);
    base.sortingOrder = canvas->sortingOrder;
    base.screenPosition = eventData.position;
    Vector2 point;
    if (canvas->renderMode != RenderMode::WorldSpace) {
        const float scale = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1;
        point = Times(eventData.position, 1 / scale) + canvasRect->rect().min();
    } else {
        Ray ray;
        if (eventData.hasWorldRay) {
            ray = eventData.worldRay;
        } else if (const Camera* camera = eventCamera()) {
            ray = camera->ScreenPointToRay(eventData.position);
        } else {
            return;
        }
        // The plane's facing needs only the rotation: a canvas seen edge-on or from behind is
        // passed before its position or any of its graphics is worked out.
        const Vector3 normal = root.transform.Rotation().Rotate({0, 0, 1});
        const float facing = Dot(ray.direction, normal);
        if (std::fabs(facing) < 1e-6f || (ignoreReversedGraphics && facing < 0))
            return;
        const Vector3 origin = TransformPointUpTo(root, {}, nullptr);
        const float distance = Dot(origin - ray.origin, normal) / facing;
        if (distance < 0)
            return;
        base.distance = distance;
        base.worldPosition = ray.GetPoint(distance);
        base.worldNormal = normal * -1.0f;
        const Vector3 local = InverseTransformPoint(root, base.worldPosition);
        point = {local.x, local.y};
    }

    std::vector<RaycastResult> hits;
    std::vector<Level> levels;
    int depth = 0;
    Collect(root, point, depth, levels, base, hits);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    results.insert(results.end(), hits.begin(), hits.end());
}

Camera* PhysicsRaycaster::eventCamera() const {
    if (Camera* own = GetComponent<Camera>())
        return own;
    return Camera::main();
}

void PhysicsRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Camera* camera = eventCamera();
    Ray ray;
    float maxDistance = 1000;
    if (camera)
        maxDistance = camera->farClipPlane;
    if (eventData.hasWorldRay) {
        ray = eventData.worldRay;
    } else if (camera) {
        ray = camera->ScreenPointToRay(eventData.position);
    } else {
        return;
    }
    for (const RaycastHit& hit : RaycastColliders(engine(), ray, maxDistance)) {
        RaycastResult result;
        result.gameObject = Ref<SceneObject>(&hit.collider->gameObject());
        result.module = Ref<BaseRaycaster>(this);
        result.distance = hit.distance;
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = eventData.position;
        results.push_back(result);
    }
}

}  // namespace Lumo::UI
