#pragma once
// Transform: the placement every GameObject has. Local position, rotation (Euler degrees; only z
// turns things in 2D) and scale relative to the parent; world values are derived through the
// parents. The world matrix is parent world matrix * LocalMatrix(); a derived transform (the UI's
// RectTransform) overrides LocalMatrix to place itself relative to its parent's rectangle, and
// Clone/CopyLocalFrom to carry its own fields. Hierarchy calls forward to the GameObject.
// Thread safety: main thread only.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = default;

    /// Position relative to the parent.
    Vector3 localPosition() const { return m_localPosition; }
    /// Sets the position relative to the parent.
    void SetLocalPosition(Vector3 position) { m_localPosition = position; }
    /// Rotation relative to the parent, Euler degrees.
    Vector3 localEulerAngles() const { return m_localEuler; }
    /// Sets the rotation relative to the parent, Euler degrees.
    void SetLocalEulerAngles(Vector3 euler) { m_localEuler = euler; }
    /// Scale relative to the parent.
    Vector3 localScale() const { return m_localScale; }
    /// Sets the scale relative to the parent.
    void SetLocalScale(Vector3 scale) { m_localScale = scale; }

    /// World position (z: sum of the local z values up the chain).
    Vector3 position() const;
    /// Moves the object so its world position is this.
    void SetPosition(Vector3 position);
    /// World rotation (sum of the local rotations up the chain).
    Vector3 eulerAngles() const;
    /// Sets the local rotation so the world rotation is this.
    void SetEulerAngles(Vector3 euler);
    /// Product of the scales up the chain.
    Vector3 lossyScale() const;

    /// Matrix from this object's local space to its parent's space.
    virtual Affine2D LocalMatrix() const;
    /// Matrix from local space to world space.
    Affine2D localToWorldMatrix() const;
    /// Matrix from world space to local space.
    Affine2D worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    /// Local point to world.
    Vector3 TransformPoint(Vector3 local) const;
    /// World point to local.
    Vector3 InverseTransformPoint(Vector3 world) const;

    /// The parent's transform, or nullptr.
    Transform* parent() const;
    /// Reparents the object (see GameObject::SetParent).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Number of children.
    int childCount() const;
    /// Child transform by index, or nullptr.
    Transform* GetChild(int index) const;
    /// Descendant by relative path "a/b", or nullptr.
    Transform* Find(std::string_view path) const;
    /// Position among siblings.
    int GetSiblingIndex() const;
    /// Moves it among its siblings.
    void SetSiblingIndex(int index);
    /// Moves it after its siblings.
    void SetAsLastSibling();
    /// Moves it before its siblings.
    void SetAsFirstSibling();

    /// Called after the object moved to another parent.
    virtual void OnParentChanged() {}
    /// Takes the local placement of the transform it replaces (override to take more).
    virtual void CopyLocalFrom(const Transform& other);
    /// Copies the transform; derived transforms override it to copy their own type.
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    Vector3 m_localPosition;
    Vector3 m_localEuler;
    Vector3 m_localScale = Vector3::One();
};

}  // namespace Engine
