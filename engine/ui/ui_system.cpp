/*
 * Connects input and drawing to the frame through keyed hooks. Each input phase drains the queued
 * events and applies them in order, collecting the UI elements only when a pointer event needs
 * them; the render phase draws and then releases unused sprites.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/input_queue.h"
#include "engine/core/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_renderer.h"

namespace Engine {
namespace {
// Install and Uninstall must use the same keys, since a hook is removed by its key alone.
constexpr const char* kInputKey = "engine.ui.input";
constexpr const char* kRenderKey = "engine.ui.render";
constexpr const char* kReleaseKey = "engine.ui.release-sprites";

bool IsPointer(const InputEvent& event) {
    return event.type == InputEventType::PointerDown || event.type == InputEventType::PointerMove ||
           event.type == InputEventType::PointerUp;
}
}  // namespace

void UiSystem::Install() {
    Input::Reset();
    EventSystem::Reset();
    FrameHooks::Set(kInputKey, FramePhase::Input, [] { ProcessInput(); });
    FrameHooks::Set(kRenderKey, FramePhase::Render, [] { UiRenderer::RenderFrame(); });
    // After drawing: nothing holds a borrowed texture pointer between frames.
    FrameHooks::Set(kReleaseKey, FramePhase::Render, [] { SpriteRegistry::ReleaseUnused(); });
}

void UiSystem::Uninstall() {
    FrameHooks::Remove(kInputKey);
    FrameHooks::Remove(kRenderKey);
    FrameHooks::Remove(kReleaseKey);
}

void UiSystem::ProcessInput() {
    Input::BeginFrame();
    const std::vector<InputEvent> events = InputQueue::Drain();
    bool collected = false;
    for (const InputEvent& event : events) {
        Input::Apply(event);
        if (event.type == InputEventType::Resize) {
            Screen::SetSize(static_cast<int>(event.screenPosition.x),
                            static_cast<int>(event.screenPosition.y));
            // A new screen size makes the collected rectangles stale, so the next pointer event
            // collects again. The events move, move, resize, up therefore collect twice: before
            // the first move and before the up.
            collected = false;
        } else if (event.type == InputEventType::Quit) {
            Application::Quit();
        } else if (IsPointer(event)) {
            // Elements as they stand now (objects made since the last frame can be hit).
            if (!collected) UiRenderer::Collect(nullptr);
            // Later pointer events in this batch reuse the elements, which saves a canvas and
            // layout update for each of them.
            collected = true;
            EventSystem::Process(event);
        }
    }
}

}  // namespace Engine
