#pragma once
// QOR::Common::Master: small shared utilities of the in-house library: duration texts for
// countdowns, rich-text colouring, the platform and orientation tests, alpha changes on UI
// elements, canvas and child look-ups, pivot changes and event-trigger listeners.
// Thread safety: the text operations are pure and may run on any thread; the rest on the main
// thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene_manager.h"

namespace Engine {
class Canvas;
class EventTrigger;
class RectTransform;
class SpriteRenderer;
struct PointerEventData;
enum class EventTriggerType;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace QOR::Common {

class Master {
public:
    /// "ss" below a minute, "mm:ss" below an hour, "hh:mm:ss" below a day, else "<days>d hh:mm:ss".
    static std::string ConvertSecond(int second);
    /// "mm:ss" of the minute and second parts; whole hours are dropped.
    static std::string ConvertSecond2(int second);
    /// "7s", "01m 15s", "01h 01m 01s", or "> 2 days" from one day on.
    static std::string ConvertSecondWithPara(int second);
    /// "45m", "2h 5m", "1d 1h 1m": only the non-zero parts after the largest.
    static std::string ConvertMinute(int minute);
    /// Wraps the text in a rich-text colour tag: "<color=#" + hexaColor + ">" + st + "</color>".
    static std::string ColorRichText(std::string_view st, std::string_view hexaColor);
    /// True when the application runs on Android (the configuration for Android is chosen then).
    static bool IsAndroid();
    /// True when the screen is narrower than it is tall, in pixels.
    static bool IsPortrait();

    /// Keeps the image's colour and sets its alpha (nothing for a null image).
    static void ChangeAlpha(Engine::UI::Image* image, float a);
    /// Keeps the sprite renderer's colour and sets its alpha (nothing for a null renderer).
    static void ChangeAlpha(Engine::SpriteRenderer* spriteRen, float a);
    /// Keeps the text's colour and sets its alpha (nothing for a null text).
    static void ChangeAlpha(Engine::UI::Text* text, float a);

    /// The outermost canvas on the component's object or its ancestors, or nullptr.
    static Engine::Canvas* GetTopmostCanvas(const Engine::Component* component);
    /// The canvas on the component's object, else on its closest ancestor, or nullptr.
    static Engine::Canvas* GetNearestCanvas(const Engine::Component* component);
    /// First object named `childName`, depth first from `parent` itself, inactive ones included.
    static Engine::GameObject* GetChildByName(Engine::GameObject* parent,
                                              std::string_view childName);
    /// Every T on the active scene's roots and their descendants (inactive ones included), root
    /// by root in order.
    template <class T>
    static std::vector<T*> FindAllObjectsOfType();
    /// True while the primary pointer (left mouse button or first touch) is held.
    static bool HasTouchScreen();
    /// Changes the rectangle's pivot without moving it on screen.
    static void SetPivot(Engine::RectTransform* rectTransform, Engine::Vector2 pivot);

    /// A trigger callback taking the pointer's event data.
    using TriggerCallback = std::function<void(Engine::PointerEventData&)>;
    /// A trigger callback that is a plain function (removable by itself).
    using TriggerFunction = void (*)(Engine::PointerEventData&);
    /// Adds `callback` to the trigger's first entry of `eventType`, or appends a new entry of
    /// that type holding it; returns an id that removes it again (0 when nothing was added).
    static int AddEventTriggerListener(Engine::EventTrigger* trigger,
                                       Engine::EventTriggerType eventType,
                                       TriggerCallback callback);
    /// Removes the callback added under this id from the first entry of `eventType`.
    static void RemoveEventTriggerListener(Engine::EventTrigger* trigger,
                                           Engine::EventTriggerType eventType, int callback);
    /// Removes this function from the first entry of `eventType`, when it is there.
    static void RemoveEventTriggerListener(Engine::EventTrigger* trigger,
                                           Engine::EventTriggerType eventType,
                                           TriggerFunction callback);
    /// Removes every entry of `eventType`.
    static void RemoveAllEventTriggerListener(Engine::EventTrigger* trigger,
                                              Engine::EventTriggerType eventType);

private:
    template <class T>
    static void CollectComponents(const Engine::GameObject& object, std::vector<T*>& found);
};

template <class T>
std::vector<T*> Master::FindAllObjectsOfType() {
    std::vector<T*> found;
    for (Engine::GameObject* root : Engine::SceneManager::GetRootGameObjects()) {
        CollectComponents(*root, found);
    }
    return found;
}

template <class T>
void Master::CollectComponents(const Engine::GameObject& object, std::vector<T*>& found) {
    for (T* component : object.GetComponents<T>()) found.push_back(component);
    for (int i = 0; i < object.ChildCount(); ++i) CollectComponents(*object.GetChild(i), found);
}

}  // namespace QOR::Common
