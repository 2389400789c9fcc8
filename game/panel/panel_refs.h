#pragma once
// Small helpers the panels share for their scene references: attaching a click handler to a
// button that may be absent, showing or hiding the object of a referenced component, and finding
// a panel's component through the navigator by panel id.
// Thread safety: main thread only.
#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "game/manager/gui_manager.h"

namespace PanelRefs {

/// Adds `handler` to the button's clicks; an absent button is skipped.
inline void Attach(const Engine::ObjectRef<Engine::UI::Button>& button,
                   std::function<void()> handler) {
    if (auto* b = button.Get()) b->onClick().AddListener(std::move(handler));
}

/// Shows or hides the object of a referenced component; an absent one is skipped.
template <class T>
void SetShown(const Engine::ObjectRef<T>& ref, bool shown) {
    if (T* component = ref.Get()) component->gameObject()->SetActive(shown);
}

/// The component P of the navigator's panel with this id, or null when there is none.
template <class P>
P* NavigatorPanel(int panelId) {
    GUIManager* navigator = GUIManager::instance();
    Engine::GameObject* panel = navigator ? navigator->Panel(panelId) : nullptr;
    return panel ? panel->GetComponent<P>() : nullptr;
}

/// Fits the image into a box with the navigator's ScaleImage (nothing without a navigator).
inline void ScaleImage(Engine::UI::Image* image, float width, float height) {
    if (GUIManager* navigator = GUIManager::instance()) navigator->ScaleImage(image, width, height);
}

/// Opens the navigator's panel of this id (nothing without a navigator).
inline void OpenPanel(int panelId) {
    if (GUIManager* navigator = GUIManager::instance()) navigator->OpenPanel(panelId);
}

}  // namespace PanelRefs
