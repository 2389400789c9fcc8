/*
 * Looks through the live scene for what the monkey can touch and which screens are up.
 * FindTouchables walks down from each root object and keeps an object only if a raycast at its own
 * screen point leads back to it, so something covered by a panel is not offered. The other
 * functions describe what is shown: the screens under the canvases, whether an object fills the
 * screen, and an object's path for reports. Nothing is cached; each call reads the scene as it
 * stands.
 */
#include "app/monkey_scene.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_harness.h"

namespace ShapePuzzle {
namespace {
using Engine::GameObject;

// A component that is not a Behaviour has no enabled state to ask for and counts as live.
template <class Handler>
bool HasLiveHandler(const GameObject* object) {
    for (int i = 0; i < object->ComponentCount(); ++i) {
        Engine::Component* component = object->GetComponentAt(i);
        const auto* behaviour = dynamic_cast<const Engine::Behaviour*>(component);
        if (dynamic_cast<Handler*>(component) && (!behaviour || behaviour->IsActiveAndEnabled())) {
            return true;
        }
    }
    return false;
}

// The object a press at the hit takes, as the event system decides it.
GameObject* PressTarget(GameObject* hit) {
    // A pointer-down handler wins over a click handler; the click is looked up only when there is
    // none.
    if (GameObject* down = Engine::GetEventHandler<Engine::IPointerDownHandler>(hit)) return down;
    return Engine::GetEventHandler<Engine::IPointerClickHandler>(hit);
}

// The far edges are outside: at width 800, x = 799.5 passes and 800 does not.
bool OnScreen(Engine::Vector2 at) {
    return at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(Engine::Screen::width()) &&
           at.y < static_cast<float>(Engine::Screen::height());
}

// An inactive or dying object ends the walk for its whole branch. One object can land in both
// lists, and children are visited even when their parent takes the press.
void Scan(GameObject* object, Touchables& found) {
    if (!object->ActiveInHierarchy() || object->IsPendingDestroy()) return;
    const bool taps = HasLiveHandler<Engine::IPointerDownHandler>(object) ||
                      HasLiveHandler<Engine::IPointerClickHandler>(object);
    const bool drags = HasLiveHandler<Engine::IDragHandler>(object);
    if (taps || drags) {
        const auto at = Engine::UiHarness::ScreenPointOf(object);
        if (at && OnScreen(*at)) {
            GameObject* hit = Engine::EventSystem::Raycast(*at);
            if (taps && PressTarget(hit) == object) found.taps.push_back({object, *at});
            if (drags && Engine::GetEventHandler<Engine::IDragHandler>(hit) == object) {
                found.drags.push_back({object, *at});
            }
        }
    }
    for (int i = 0; i < object->ChildCount(); ++i) Scan(object->GetChild(i), found);
}
}  // namespace

// The result holds plain pointers into the scene, so use them before the next frame or input can
// destroy the objects.
Touchables FindTouchables() {
    Touchables found;
    for (GameObject* root : Engine::SceneManager::GetRootGameObjects()) Scan(root, found);
    return found;
}

// Lists the active direct children of each active canvas; deeper objects are not looked at.
std::vector<std::string> ShownScreens() {
    std::vector<std::string> shown;
    for (const Engine::Canvas* canvas : Engine::Canvas::AllInDrawOrder()) {
        const GameObject* object = canvas->gameObject();
        if (!object || !object->ActiveInHierarchy()) continue;
        for (int i = 0; i < object->ChildCount(); ++i) {
            const GameObject* child = object->GetChild(i);
            if (child->ActiveInHierarchy() && !child->IsPendingDestroy()) {
                shown.push_back(PathOf(child));
            }
        }
    }
    return shown;
}

// False for null, for an object without a RectTransform and for one outside a canvas.
bool CoversTheScreen(const GameObject* object) {
    const auto* rect =
        object ? dynamic_cast<const Engine::RectTransform*>(object->transform()) : nullptr;
    const Engine::Canvas* canvas = rect ? object->GetComponentInParent<Engine::Canvas>() : nullptr;
    if (!canvas) return false;
    Engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const Engine::Affine2D toScreen = canvas->WorldToScreen();
    Engine::Vector2 low = toScreen.Apply(corners[0].xy()), high = low;
    // Takes the smallest and largest of all four corners, so a flipped or turned rectangle still
    // gives a proper box.
    for (const Engine::Vector3& corner : corners) {
        const Engine::Vector2 at = toScreen.Apply(corner.xy());
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    // Clamping first drops what lies off the screen. On 1000x500, a full-height panel from x =
    // -100 to 950 counts as 950 x 500 = 475000, above the 450000 needed.
    const float w = std::clamp(high.x, 0.0f, width) - std::clamp(low.x, 0.0f, width);
    const float h = std::clamp(high.y, 0.0f, height) - std::clamp(low.y, 0.0f, height);
    return w * h >= 0.9f * width * height;
}

// Climbs from the object to its root, putting each name in front, as in "Canvas/Menu/Play"; null
// gives an empty path.
std::string PathOf(const GameObject* object) {
    std::string path;
    for (; object; object = object->Parent()) {
        path = path.empty() ? object->Name() : object->Name() + "/" + path;
    }
    return path;
}

}  // namespace ShapePuzzle
