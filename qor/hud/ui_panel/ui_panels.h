#pragma once
// QOR::Common::UIPanels<T>: a panel stack component; T is the concrete stack (class HUDSystem :
// public UIPanels<HUDSystem>). Panels are created on first need from the templates
// "<panelPath>/<panel class name>" under the stack's object and reused afterwards:
//   HUDSystem::Instance()->Show<SettingsPanel>({}, ShowType::PauseCurrent);
//   HUDSystem::Instance()->Hide<SettingsPanel>();
// Instance() finds an active T in the scene, or creates an object named after T carrying T and
// a screen-overlay canvas whose scaler's reference resolution is the current screen size. A
// stack created in a scene keeps the first instance; a later one destroys its own object.
// Thread safety: main thread only.

#include <any>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "qor/hud/ui_panel/panel_stack.h"

namespace QOR::Common {

template <class T>
class UIPanels : public PanelStack {
public:
    /// The stack type this base speaks for.
    using ClonedType = T;
    /// A stack is one per scene: never copied.
    std::unique_ptr<Engine::Component> Clone() const override { return nullptr; }
    /// The stack: the stored one, else an active one in the scene, else a new one.
    static T* Instance();

    /// The panel of class P: the one created before, else one cloned from its template
    /// (nullptr, with an error line, when there is none).
    template <class P>
    P* GetPanel();
    /// Shows the panel of class P over the others by the show type; returns it or nullptr.
    template <class P>
    P* Show(std::any data = {}, ShowType showType = ShowType::DissmissCurrent);
    /// Hides the top panel when it is of class P, then shows the panel under it.
    template <class P>
    void Hide(std::any data = {});

    /// Keeps the first stack; a later one destroys its object; the first one survives scene
    /// loads once it is stored.
    void Awake() override;

protected:
    static inline Engine::ObjectRef<T> instance;

private:
    static T* FindInScene();
    static T* Create();
    template <class P>
    static Panel* DuplicateOf(PanelStack& stack, Panel& original);
};

template <class T>
T* UIPanels<T>::Instance() {
    if (instance) return instance.Get();
    T* found = FindInScene();
    instance = found ? found : Create();
    return instance.Get();
}

template <class T>
T* UIPanels<T>::FindInScene() {
    for (Engine::GameObject* root : Engine::SceneManager::GetRootGameObjects()) {
        if (T* found = root->GetComponentInChildren<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* UIPanels<T>::Create() {
    Engine::GameObject* object = Engine::GameObject::Create(PanelTypeName(typeid(T)));
    object->AddComponent<Engine::RectTransform>();
    object->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::ScreenSpaceOverlay);
    auto* scaler = object->AddComponent<Engine::CanvasScaler>();
    scaler->SetUiScaleMode(Engine::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({static_cast<float>(Engine::Screen::width()),
                                    static_cast<float>(Engine::Screen::height())});
    return object->AddComponent<T>();
}

template <class T>
void UIPanels<T>::Awake() {
    if (!instance) {
        instance = static_cast<T*>(this);
        return;
    }
    if (instance.Get() != this) {
        Engine::DestroyImmediate(gameObject());
        return;
    }
    Engine::DontDestroyOnLoad(gameObject());
}

template <class T>
template <class P>
P* UIPanels<T>::GetPanel() {
    const std::string name = PanelTypeName(typeid(P));
    P* panel = dynamic_cast<P*>(FindPanel(name));
    if (!panel) {
        if (Engine::GameObject* created = CreateFromTemplate(name)) {
            panel = created->GetComponent<P>();
            if (!panel) Engine::Destroy(created);
            AddPanel(panel);
        }
    }
    if (!panel) Engine::Log::Error("[Menu] " + name + " is not assign");
    return panel;
}

template <class T>
template <class P>
P* UIPanels<T>::Show(std::any /*data*/, ShowType showType) {
    P* panel = GetPanel<P>();
    if (!panel) return nullptr;
    return dynamic_cast<P*>(ShowPanel(panel, showType, &UIPanels<T>::DuplicateOf<P>));
}

template <class T>
template <class P>
void UIPanels<T>::Hide(std::any data) {
    HidePanel(PanelTypeName(typeid(P)), std::move(data));
}

template <class T>
template <class P>
Panel* UIPanels<T>::DuplicateOf(PanelStack& stack, Panel& original) {
    Engine::GameObject* copy = Engine::Instantiate(*original.gameObject(), stack.gameObject());
    return copy ? copy->GetComponent<P>() : nullptr;
}

}  // namespace QOR::Common
