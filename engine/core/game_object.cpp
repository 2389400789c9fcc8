/*
 * Builds, searches, rearranges and copies the tree of scene objects. Each object sits in exactly
 * one owning list, its parent's children or the world's roots, and moving it means moving its
 * unique_ptr between those lists. Changes that can switch behaviours on or off end in World's
 * ApplyActivation or OnAttached, after the tree is consistent again. Instantiate clones a whole
 * tree under World's holder first, lets the copies remap their references, and then moves the
 * result to its real parent.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Engine {
namespace {

// Cuts the first segment off the path: "a/b/c" returns "a" and leaves "b/c", while "c" returns "c"
// and leaves an empty path. A doubled slash gives an empty segment, which FindChild skips.
std::string_view NextSegment(std::string_view& path) {
    const std::size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    return segment;
}

GameObject* ChildNamed(const GameObject& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        GameObject* child = parent.GetChild(i);
        if (child->Name() == name) return child;
    }
    return nullptr;
}

// Gives 0 for a zero divisor, so a parent flattened on one axis does not put infinity or NaN into
// the child's scale.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}

}  // namespace

Object* CloneMap::Find(const Object* original) const {
    auto it = m_map.find(original);
    return it == m_map.end() ? nullptr : it->second;
}

// The transform is added before anything else, which makes it component 0. ReplaceTransform relies
// on that slot.
GameObject::GameObject(std::string name) : m_name(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->m_gameObject = this;
    m_transform = transform.get();
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of adding.
    m_children.clear();
    while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* object = owned.get();
    if (parent) {
        object->m_parent = parent;
        // The state is copied directly, without ApplyActivation, as the new object has no
        // behaviours to notify yet.
        object->m_activeInHierarchy = parent->m_activeInHierarchy;
        parent->m_children.push_back(std::move(owned));
    } else {
        World::Get().Roots().push_back(std::move(owned));
    }
    return object;
}

GameObject* GameObject::Find(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const std::string_view rootName = NextSegment(path);
    for (const auto& root : World::Get().Roots()) {
        if (root->Name() != rootName) continue;
        if (path.empty()) return root.get();
        // Roots may share a name, so a root without the rest of the path does not end the search.
        if (GameObject* found = root->FindChild(path)) return found;
    }
    return nullptr;
}

// Takes the first match on each level and never backtracks: if two children are named "a" and only
// the second has a "b", "a/b" gives nullptr. An empty path gives the object itself.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::string_view segment = NextSegment(path);
        if (segment.empty()) continue;
        at = ChildNamed(*at, segment);
        if (!at) return nullptr;
    }
    return const_cast<GameObject*>(at);
}

GameObject* GameObject::Root() {
    GameObject* at = this;
    while (at->m_parent) at = at->m_parent;
    return at;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    World::Get().ApplyActivation(*this);
}

// The answer follows m_parent, so SetParent gets the old list before it changes m_parent and the
// new one after.
std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() const {
    return m_parent ? m_parent->m_children : World::Get().Roots();
}

GameObject* GameObject::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

int GameObject::GetSiblingIndex() const {
    const auto& siblings = Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    const int current = GetSiblingIndex();
    // An object found in no list stays put; this also keeps an empty list away from the clamp,
    // whose upper bound would be -1.
    if (current < 0) return;
    const int target = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    auto from = siblings.begin() + current;
    auto to = siblings.begin() + target;
    // Rotating shifts the objects in between by one and keeps their order: in A B C D, moving A to
    // 2 gives B C A D, and moving D to 1 gives A D B C.
    if (target > current) std::rotate(from, from + 1, to + 1);
    if (target < current) std::rotate(to, from, from + 1);
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()) - 1);
}

void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    // With the same parent nothing happens, so the object is not moved to the last place either.
    if (parent == m_parent) return;
    for (const GameObject* up = parent; up; up = up->m_parent) {
        if (up == this) {
            Log::Error("'" + m_name + "' cannot become a child of itself or of its descendant");
            return;
        }
    }
    // World values depend on the ancestors, so they are read before the parent changes.
    const Vector3 position = m_transform->position();
    const Vector3 euler = m_transform->eulerAngles();
    const Vector3 scale = m_transform->lossyScale();

    auto& from = Siblings();
    auto it = std::find_if(from.begin(), from.end(),
                           [this](const auto& owned) { return owned.get() == this; });
    if (it == from.end()) return;
    // Ownership is taken out before the erase; otherwise erasing the slot would delete this object
    // in the middle of its own method.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    m_parent = parent;
    Siblings().push_back(std::move(owned));

    if (worldPositionStays) {
        m_transform->SetPosition(position);
        m_transform->SetEulerAngles(euler);
        // The local scale is the old world scale divided by the new parent's: a world scale of 6
        // under a parent at 2 becomes 3.
        const Vector3 up = parent ? parent->transform()->lossyScale() : Vector3::One();
        m_transform->SetLocalScale(
            {SafeDivide(scale.x, up.x), SafeDivide(scale.y, up.y), SafeDivide(scale.z, up.z)});
    }
    m_transform->OnParentChanged();
    // Comes last, so that activation sees the final parent and placement.
    World::Get().ApplyActivation(*this);
}

Component* GameObject::GetComponentAt(int index) const {
    if (index < 0 || index >= ComponentCount()) return nullptr;
    return m_components[static_cast<std::size_t>(index)].get();
}

bool GameObject::IsDontDestroyOnLoad() const {
    const GameObject* at = this;
    while (at->m_parent) at = at->m_parent;
    return at->m_dontDestroyOnLoad;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->m_gameObject = this;
    Component* raw = component.get();
    m_components.push_back(std::move(component));
    // World is told only once the owner is set and the component is in the list, so it can already
    // be found through its object.
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw)) World::Get().OnAttached(*behaviour);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform, bool copyLocal) {
    transform->m_gameObject = this;
    if (copyLocal) transform->CopyLocalFrom(*m_transform);
    // The old transform is kept alive until m_transform and slot 0 hold the new one, so its
    // destruction never leaves the object pointing at a freed transform.
    std::unique_ptr<Component> old = std::move(m_components.front());
    m_transform = transform.get();
    m_components.front() = std::move(transform);
    old.reset();
}

GameObject* GameObject::CloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                                  std::vector<Component*>& copies) {
    GameObject* copy = Create(original.m_name, parent);
    copy->m_activeSelf = original.m_activeSelf;
    map.Add(&original, copy);
    for (const auto& component : original.m_components) {
        std::unique_ptr<Component> cloned = component->Clone();
        // A component left out is not in the map either, so CloneMap::Map keeps references to it
        // pointing at the original.
        if (!cloned) {
            Log::Warning("Instantiate: a component (" + std::string(typeid(*component).name()) +
                         ") of '" + original.m_name + "' is never cloned and was left out");
            continue;
        }
        Component* raw = cloned.get();
        if (component.get() == original.m_transform) {
            auto* transform = dynamic_cast<Transform*>(cloned.release());
            // No local values are copied here: they would come from the default transform made by
            // Create and overwrite the cloned placement.
            copy->ReplaceTransform(std::unique_ptr<Transform>(transform), false);
        } else {
            copy->AttachComponent(std::move(cloned));
        }
        map.Add(component.get(), raw);
        copies.push_back(raw);
    }
    for (const auto& child : original.m_children) CloneTree(*child, copy, map, copies);
    return copy;
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    // Built under the inactive holder, so no callback runs before references are remapped.
    CloneMap map;
    std::vector<Component*> copies;
    GameObject* copy = GameObject::CloneTree(original, &World::Get().Holder(), map, copies);
    // Runs after the whole tree is cloned, so a component can remap a reference to an object that
    // was copied later than itself. One that throws a standard exception is logged and the others
    // still get their call.
    for (Component* component : copies) {
        try {
            component->OnCloned(map);
        } catch (const std::exception& e) {
            Log::Error(std::string("OnCloned threw: ") + e.what());
        }
    }
    // Keeps the local values, so the copy is placed relative to its new parent as the original was
    // to its own.
    copy->SetParent(parent, false);
    return copy;
}

void Destroy(GameObject* object) {
    World::Get().QueueDestroy(object);
}

void Destroy(Component* component) {
    World::Get().QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
    World::Get().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object->Root();
    // A copy still being built, as during OnCloned, has the holder as its root, and the mark would
    // land on the holder instead of the copy.
    if (root == &World::Get().Holder()) return;
    root->m_dontDestroyOnLoad = true;
}

}  // namespace Engine
