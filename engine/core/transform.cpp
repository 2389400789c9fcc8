/*
 * Derives world placement from local fields by recursing through the parents, and forwards
 * hierarchy calls to the owning GameObject. Nothing is cached, so each world query costs a walk up
 * the chain and reflects the latest local values. The x and y axes go through 2D matrices, while z
 * is summed separately. Hierarchy calls on a transform without an owner do nothing or return null
 * or 0.
 */
#include "engine/core/transform.h"

#include "engine/core/game_object.h"

namespace Engine {
Affine2D Transform::LocalMatrix() const {
    return Affine2D::TRS(m_localPosition.xy(), m_localEuler.z, m_localScale.xy());
}

Affine2D Transform::localToWorldMatrix() const {
    // The parent's matrix stands on the left: a point is placed by LocalMatrix first, then by each
    // ancestor in turn.
    const Transform* up = parent();
    return up ? up->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::position() const {
    const Affine2D world = localToWorldMatrix();
    const Transform* up = parent();
    return {world.tx, world.ty, (up ? up->position().z : 0) + m_localPosition.z};
}

void Transform::SetPosition(Vector3 world) {
    // Moves by the difference, so a derived LocalMatrix that adds its own offset still lands
    // exactly on the asked position.
    const Vector3 current = position();
    const Transform* up = parent();
    const Affine2D toParent = up ? up->worldToLocalMatrix() : Affine2D{};
    // The move is turned into the parent's space as a direction, without the parent's offset. With
    // an unrotated parent at x = 10 and scale 2, an object at local x = 1 sits at world 12; asking
    // for 16 gives a difference of 4, a local step of 2 and local x = 3, which is 10 + 6 = 16.
    const Vector2 delta = toParent.ApplyVector((world - current).xy());
    m_localPosition = {m_localPosition.x + delta.x, m_localPosition.y + delta.y,
                       m_localPosition.z + (world.z - current.z)};
}

Vector3 Transform::eulerAngles() const {
    const Transform* up = parent();
    return up ? up->eulerAngles() + m_localEuler : m_localEuler;
}

void Transform::SetEulerAngles(Vector3 euler) {
    const Transform* up = parent();
    // Angles are subtracted without wrapping: under a parent at 30 degrees, asking for 90 stores
    // 60, and asking for 10 stores -20.
    m_localEuler = up ? euler - up->eulerAngles() : euler;
}

Vector3 Transform::lossyScale() const {
    const Transform* up = parent();
    return up ? Vector3::Scale(up->lossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector2 p = localToWorldMatrix().Apply(local.xy());
    // The local z is only shifted, never scaled, which lets InverseTransformPoint undo it by plain
    // subtraction.
    return {p.x, p.y, position().z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector2 p = worldToLocalMatrix().Apply(world.xy());
    return {p.x, p.y, world.z - position().z};
}

Transform* Transform::parent() const {
    GameObject* owner = gameObject();
    if (!owner || !owner->Parent()) return nullptr;
    return owner->Parent()->transform();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (!gameObject()) return;
    gameObject()->SetParent(newParent ? newParent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const {
    return gameObject() ? gameObject()->ChildCount() : 0;
}

Transform* Transform::GetChild(int index) const {
    GameObject* child = gameObject() ? gameObject()->GetChild(index) : nullptr;
    return child ? child->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = gameObject() ? gameObject()->FindChild(path) : nullptr;
    return found ? found->transform() : nullptr;
}

int Transform::GetSiblingIndex() const {
    return gameObject() ? gameObject()->GetSiblingIndex() : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (gameObject()) gameObject()->SetSiblingIndex(index);
}

void Transform::SetAsLastSibling() {
    if (gameObject()) gameObject()->SetAsLastSibling();
}

void Transform::SetAsFirstSibling() {
    if (gameObject()) gameObject()->SetAsFirstSibling();
}

// Copies local values as they are, so under a different parent the world placement differs.
void Transform::CopyLocalFrom(const Transform& other) {
    m_localPosition = other.m_localPosition;
    m_localEuler = other.m_localEuler;
    m_localScale = other.m_localScale;
}

}  // namespace Engine
