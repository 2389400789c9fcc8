#pragma once
// CanvasGroup: alpha, interactivity and raycast blocking for an element and everything under
// it. Alphas of nested groups multiply; interactable and blocksRaycasts hold only when every
// group up the hierarchy allows them.
// RectMask2D: clips the element's children (and itself) to its rectangle's screen bounds; masks
// nested in masks clip to the overlap. Clipped parts are neither drawn nor hit.
// Thread safety: main thread only.

#include <memory>

#include "engine/core/component.h"

namespace Engine {

class CanvasGroup : public Behaviour {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    /// Alpha multiplied into every graphic under it.
    float alpha() const { return m_alpha; }
    /// Sets the alpha (clamped to 0..1).
    void SetAlpha(float alpha);
    /// Whether selectables under it react.
    bool interactable() const { return m_interactable; }
    /// Sets whether selectables under it react.
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    /// Whether graphics under it can be hit.
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    /// Sets whether graphics under it can be hit.
    void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }

    /// Whether every enabled group from the object up allows interaction.
    static bool AllowsInteraction(const GameObject* object);

    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

class RectMask2D : public Behaviour {
public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D&) = default;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }
};

}  // namespace Engine
