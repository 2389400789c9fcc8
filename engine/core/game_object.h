#pragma once
// Scene objects: a name, an own active flag and the active-in-hierarchy state, a parent, ordered
// children (sibling order is draw order) and components. Objects are owned by the scene tree
// (roots by the scene, children by their parent); code keeps GameObject* only within a frame and
// ObjectRef<GameObject> across frames.
//
// Every object has a Transform as its first component. To use a derived transform (the UI's
// RectTransform), call AddComponent<RectTransform>() right after Create: adding a Transform-derived
// component replaces the current transform, keeping its local position, rotation and scale (old
// handles to the replaced transform read as absent).
//
// Destroy(obj) detaches nothing at once: the object and its subtree go at the end of the frame
// (OnDisable, then OnDestroy, then handles read absent). DestroyImmediate does it now, except when
// called from a callback of a behaviour inside that subtree, where it falls back to the end of the
// frame. Structural changes made from callbacks never break the engine's own traversals.
// Thread safety: main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace Engine {

/// Original-to-copy table of one Instantiate, handed to Component::OnCloned.
class CloneMap {
public:
    /// Records that `copy` was cloned from `original`.
    void Add(const Object* original, Object* copy) { m_map[original] = copy; }
    /// The copy of an object inside the original, or nullptr when it lies outside.
    Object* Find(const Object* original) const;
    /// The copy of `original` when it lies inside the cloned tree, else `original` itself.
    template <class T>
    T* Map(T* original) const {
        Object* copy = Find(original);
        return copy ? static_cast<T*>(copy) : original;
    }
    /// Points a reference at the copy when it pointed inside the cloned tree.
    template <class T>
    void Remap(ObjectRef<T>& ref) const {
        ref = ObjectRef<T>(Map(ref.Get()));
    }
    /// How many objects and components were cloned.
    std::size_t size() const { return m_map.size(); }

private:
    std::unordered_map<const Object*, Object*> m_map;
};

class GameObject final : public Object {
public:
    /// Creates an active object with a Transform under `parent` (nullptr: a scene root).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    /// Object by path from the scene roots ("Canvas/Home/PlayButton"); inactive ones included.
    static GameObject* Find(std::string_view path);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    /// The object's name.
    const std::string& Name() const { return m_name; }
    /// Renames the object.
    void SetName(std::string name) { m_name = std::move(name); }

    /// Sets the own active flag; activation cascades to the children.
    void SetActive(bool active);
    /// The own active flag.
    bool ActiveSelf() const { return m_activeSelf; }
    /// Whether this object and all its ancestors are active (and it lives in the scene).
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }

    /// The parent, or nullptr for a scene root.
    GameObject* Parent() const { return m_parent; }
    /// Moves the object under `parent` (nullptr: a scene root) as its last child; keeps its
    /// world position, rotation and scale when asked, else its local ones.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    /// Number of children.
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    /// Child by sibling index, or nullptr when out of range.
    GameObject* GetChild(int index) const;
    /// Position among its siblings.
    int GetSiblingIndex() const;
    /// Moves it to this position among its siblings (clamped).
    void SetSiblingIndex(int index);
    /// Moves it after its siblings (drawn last, on top).
    void SetAsLastSibling();
    /// Moves it before its siblings.
    void SetAsFirstSibling();
    /// Descendant by relative path "a/b/c" (first match per level), or nullptr.
    GameObject* FindChild(std::string_view path) const;
    /// The topmost ancestor (itself for a root).
    GameObject* Root();

    /// The transform (always present).
    Transform* transform() const { return m_transform; }

    /// Adds a component built from the arguments; a Transform-derived type replaces the transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// First component of type T, or nullptr.
    template <class T>
    T* GetComponent() const;
    /// Every component of type T, in order.
    template <class T>
    std::vector<T*> GetComponents() const;
    /// First T here or in descendants (depth first); inactive objects skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// First T here or in an ancestor.
    template <class T>
    T* GetComponentInParent() const;
    /// Number of components (the transform included).
    int ComponentCount() const { return static_cast<int>(m_components.size()); }
    /// Component by index (0 is the transform), or nullptr.
    Component* GetComponentAt(int index) const;

    /// Whether Destroy was called and the end of the frame has not come yet.
    bool IsPendingDestroy() const { return m_pendingDestroy; }
    /// Whether the object's root survives scene loads.
    bool IsDontDestroyOnLoad() const;

private:
    friend class World;
    friend GameObject* Instantiate(const GameObject& original, GameObject* parent);
    friend void DontDestroyOnLoad(GameObject* object);
    explicit GameObject(std::string name);
    static GameObject* CloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                                 std::vector<Component*>& copies);
    void AttachComponent(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform, bool copyLocal = true);
    std::vector<std::unique_ptr<GameObject>>& Siblings() const;
    template <class T>
    T* FindInChildren(bool includeInactive) const;

    std::string m_name;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_pendingDestroy = false;
    bool m_dontDestroyOnLoad = false;
    GameObject* m_parent = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

/// Deep copy of `original` under `parent` (nullptr: a scene root), keeping local placement and the
/// active flags. Components are copied through Clone; references into the original are remapped by
/// each copy's OnCloned. The copy gets Awake/OnEnable when it lands active.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
/// Destroys the object and its subtree at the end of the frame (nullptr is ignored).
void Destroy(GameObject* object);
/// Removes the component at the end of the frame; the transform cannot be destroyed.
void Destroy(Component* component);
/// Destroys the object and its subtree now (see the header comment for the one exception).
void DestroyImmediate(GameObject* object);
/// Keeps the object's root across scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(ClonesItself<T>,
                  "This component type does not say how it is cloned: derive it from "
                  "Engine::Cloneable<T, Base> (copied through its copy constructor), from "
                  "Engine::NeverCloned<T, Base>, or declare `Clone() const override` in it");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(component));
    } else {
        AttachComponent(std::move(component));
    }
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : m_components) {
        if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_components) {
        if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    }
    return found;
}

template <class T>
T* GameObject::FindInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* here = GetComponent<T>()) return here;
    for (const auto& child : m_children) {
        if (T* found = child->FindInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return FindInChildren<T>(includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object; object = object->m_parent) {
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> Component::GetComponents() const {
    return m_gameObject ? m_gameObject->GetComponents<T>() : std::vector<T*>{};
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}

template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>() : nullptr;
}

}  // namespace Engine
