/*
 * Plays the part of a single pointer for code that exercises the UI. Each basic action queues one
 * event and steps a frame, and Tap and Drag are built from those actions. m_pointer keeps the last
 * pressed or moved position, because Release and Back are given none.
 */
#include "engine/ui/ui_harness.h"

#include "engine/core/game_object.h"
#include "engine/core/input_queue.h"
#include "engine/core/screen.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace Engine {
namespace {
void Push(InputEventType type, Vector2 at) {
    InputEvent event;
    event.type = type;
    event.pointerId = 0;
    event.screenPosition = at;
    InputQueue::Push(event);
}
}  // namespace

UiHarness::UiHarness(std::uint32_t seed, int width, int height) : Harness(seed) {
    // The queue is static, so events left by an earlier harness could otherwise reach this one's
    // first frame.
    InputQueue::Clear();
    Screen::SetSize(width, height);
    Screen::SetSafeArea({0, 0, static_cast<float>(width), static_cast<float>(height)});
    UiSystem::Install();
}

std::optional<Vector2> UiHarness::ScreenPointOf(const GameObject* object) {
    if (!object) return std::nullopt;
    // Brings the layout up to date first; a node created or moved since the last frame could
    // otherwise give an old rectangle.
    Canvas::ForceUpdateCanvases();
    const Transform* transform = object->transform();
    Vector2 world = transform->position().xy();
    if (const auto* rect = dynamic_cast<const RectTransform*>(transform)) {
        // The transform's position is the pivot, which for a pivot of (0, 0) is a corner, so the
        // centre is taken from the rectangle.
        world = rect->localToWorldMatrix().Apply(rect->rect().center());
    }
    // UI objects map through their canvas, world objects through the main camera.
    Affine2D toScreen;
    if (const Canvas* canvas = object->GetComponentInParent<Canvas>()) {
        toScreen = canvas->WorldToScreen();
    } else if (const Camera* camera = Camera::main()) {
        toScreen = camera->WorldToScreenMatrix();
    }
    return toScreen.Apply(world);
}

void UiHarness::Press(Vector2 screen) {
    m_pointer = screen;
    Push(InputEventType::PointerDown, screen);
    StepFrame();
}

void UiHarness::Move(Vector2 screen) {
    m_pointer = screen;
    Push(InputEventType::PointerMove, screen);
    StepFrame();
}

void UiHarness::Release() {
    Push(InputEventType::PointerUp, m_pointer);
    StepFrame();
}

void UiHarness::Tap(Vector2 screen) {
    Press(screen);
    Release();
}

void UiHarness::Drag(Vector2 from, Vector2 to, int steps) {
    Press(from);
    // At least one move is made, which also avoids dividing by zero. With 4 steps the fractions
    // are 0.25, 0.5, 0.75 and 1, so the last move lands on the target.
    const int n = steps < 1 ? 1 : steps;
    for (int i = 1; i <= n; ++i) Move(Vector2::Lerp(from, to, static_cast<float>(i) / n));
    Release();
}

void UiHarness::Back() {
    Push(InputEventType::Back, m_pointer);
    StepFrame();
}

bool UiHarness::Tap(std::string_view path) {
    const auto point = ScreenPointOf(Find(path));
    // Returns before any event is queued, so a failed tap steps no frame.
    if (!point) return false;
    Tap(*point);
    return true;
}

}  // namespace Engine
