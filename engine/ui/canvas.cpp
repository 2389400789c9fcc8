/*
 * Drives root canvases from the screen size and decides the order in which canvases are drawn.
 * Enabled canvases register in a shared list; ForceUpdateCanvases walks it in draw order, places
 * each root through UpdateRoot and then updates the grid layout groups. The scale comes from
 * CanvasScaler, and the camera from the root canvas, so nested canvases follow their root's mode.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/camera.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace Engine {
namespace {
// The live ones, by weak handle, for the frame's pass (a destroyed one reads as absent).
std::vector<ObjectRef<Canvas>>& canvases() {
    static std::vector<ObjectRef<Canvas>> list;
    return list;
}
std::uint64_t g_nextCanvasOrder = 0;
}  // namespace

Camera* Canvas::worldCamera() const {
    return m_camera.Get();
}

void Canvas::SetWorldCamera(Camera* camera) {
    m_camera = ObjectRef<Camera>(camera);
}

const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The walk goes on to the top of the hierarchy, so the last enabled canvas found wins;
    // disabled ones are passed over.
    for (GameObject* up = gameObject() ? gameObject()->Parent() : nullptr; up; up = up->Parent()) {
        for (const Canvas* canvas : up->GetComponents<Canvas>()) {
            if (canvas->Enabled()) root = canvas;
        }
    }
    return root;
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

Camera* Canvas::EffectiveCamera() const {
    const Canvas* root = rootCanvas();
    // This recurses one step at most, as a root canvas is its own rootCanvas.
    if (root != this) return root->EffectiveCamera();
    if (m_renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* camera = m_camera.Get();
    return camera ? camera : Camera::main();
}

void Canvas::UpdateRoot() {
    if (!isRootCanvas()) return;
    RectTransform* root = RectTransform::Of(gameObject());
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    m_scaleFactor = scaler ? scaler->ScaleFor(screen) : 1.0f;
    root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root->SetPivot({0.5f, 0.5f});
    // Size times scale always covers the screen: 1280x720 at a factor of 2/3 gives a 1920x1080
    // layout.
    root->SetSizeDelta(screen / m_scaleFactor);
    root->SetLocalEulerAngles({});
    const Camera* camera = EffectiveCamera();
    if (!camera) {
        root->SetLocalScale({m_scaleFactor, m_scaleFactor, 1});
        root->SetLocalPosition({screen.x / 2, screen.y / 2, 0});
        return;
    }
    // In front of the camera: one canvas unit is one scaled pixel's worth of world units.
    const float unitsPerPixel = 2 * camera->orthographicSize() / screen.y;
    // With factor 1, size 5 and 1080 pixels of height, a unit is 10 / 1080 of a world unit, so a
    // canvas 1080 units tall fills the camera's 10 unit view.
    const float scale = m_scaleFactor * unitsPerPixel;
    const Vector3 eye = camera->transform()->position();
    root->SetLocalScale({scale, scale, 1});
    root->SetLocalPosition({eye.x, eye.y, 0});
}

Affine2D Canvas::WorldToScreen() const {
    const Camera* camera = EffectiveCamera();
    return camera ? camera->WorldToScreenMatrix() : Affine2D{};
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
    auto& list = canvases();
    // Dead handles must go before the loop below dereferences each one.
    std::erase_if(list, [](const ObjectRef<Canvas>& ref) { return !ref; });
    std::vector<Canvas*> result;
    result.reserve(list.size());
    for (const auto& ref : list) {
        if (ref->DrawsOnItsOwn()) result.push_back(ref.Get());
    }
    // The sort order decides, whatever the render mode, so a camera canvas's panel given a
    // higher order (a question asked over a full-screen ad) draws over an overlay.
    std::stable_sort(result.begin(), result.end(), [](const Canvas* a, const Canvas* b) {
        if (a->m_sortingOrder != b->m_sortingOrder) return a->m_sortingOrder < b->m_sortingOrder;
        const bool overlayA = a->EffectiveCamera() == nullptr;
        const bool overlayB = b->EffectiveCamera() == nullptr;
        // At equal sorting orders the camera canvas comes first, so the overlay draws over it.
        if (overlayA != overlayB) return !overlayA;
        // The number is renewed on each enable, so a re-enabled canvas moves behind its equals in
        // the list and draws on top of them.
        return a->m_order < b->m_order;
    });
    return result;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* canvas : AllInDrawOrder()) canvas->UpdateRoot();
    UI::GridLayoutGroup::UpdateAll();
}

void Canvas::OnEnable() {
    m_order = ++g_nextCanvasOrder;
    canvases().push_back(ObjectRef<Canvas>(this));
    // Placed at once, so the layout is usable before the next ForceUpdateCanvases.
    UpdateRoot();
}

void Canvas::OnDisable() {
    std::erase(canvases(), ObjectRef<Canvas>(this));
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_match = std::clamp(match, 0.0f, 1.0f);
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (m_mode == ScaleMode::ConstantPixelSize) return m_constantScale > 0 ? m_constantScale : 1;
    // Non-positive sizes have no usable logarithm and give a neutral scale, which UpdateRoot can
    // divide by.
    if (m_reference.x <= 0 || m_reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float logWidth = std::log2(screen.x / m_reference.x);
    const float logHeight = std::log2(screen.y / m_reference.y);
    // A 3840x1080 screen against 1920x1080 has logs 1 and 0; a match of 0.5 gives 2^0.5, about
    // 1.41, where a match of 0 gives 2 and of 1 gives 1.
    return std::exp2(logWidth + (logHeight - logWidth) * m_match);
}

}  // namespace Engine
