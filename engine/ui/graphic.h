#pragma once
// Graphic: the base of everything a canvas draws and the pointer can hit (Image, Text,
// particles). It has a colour (alpha included), a raycast-target switch and a tint that
// selectables (Button) set for their pressed and disabled looks. The UI renderer calls Populate
// with the element's local-to-screen matrix, the alpha of its canvas groups and its clip.
// Visibility: once per frame the renderer tells each graphic whether its screen box overlaps the
// screen; on a change the behaviours of its object that implement IVisibilityHandler hear
// OnBecameVisible or OnBecameInvisible (deactivating a visible graphic makes it invisible).
// Thread safety: main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {

class DrawList;
class RectTransform;
class Texture;

/// Implemented by behaviours that want to hear when their object's graphic is seen or not.
class IVisibilityHandler {
public:
    virtual ~IVisibilityHandler() = default;
    /// The object's graphic came into some camera's (or the screen's) view.
    virtual void OnBecameVisible() {}
    /// The object's graphic left every view.
    virtual void OnBecameInvisible() {}
};

/// Sends OnBecameVisible/OnBecameInvisible to the object's behaviours that implement it.
void NotifyVisibility(GameObject* object, bool visible);

/// What a graphic needs to add its quads to the frame.
struct DrawContext {
    DrawList* list = nullptr;
    Affine2D toScreen;  // element's local space to screen pixels
    float alpha = 1;    // product of the canvas groups' alphas
    bool hasClip = false;
    Rect clip;  // screen pixels

    /// Adds a quad over a local rectangle: textured with a pixel region (origin bottom-left) of
    /// the texture, or solid when texture is null.
    void AddQuad(const Rect& local, const Texture* texture, const Rect& region, Color color) const;
};

}  // namespace Engine

namespace Engine::UI {

class Graphic : public Behaviour {
public:
    Graphic() = default;
    Graphic(const Graphic& other);
    ~Graphic() override;

    /// The colour (multiplies the sprite or text), alpha included.
    Color color() const { return m_color; }
    /// Sets the colour.
    void SetColor(Color color) { m_color = color; }
    /// Sets only the alpha.
    void SetAlpha(float alpha) { m_color.a = alpha; }
    /// Whether the pointer can hit it.
    bool raycastTarget() const { return m_raycastTarget; }
    /// Sets whether the pointer can hit it.
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }
    /// Colour multiplier set by a selectable's state (white by default).
    Color tint() const { return m_tint; }
    /// Sets the state colour multiplier.
    void SetTint(Color tint) { m_tint = tint; }
    /// The colour that is drawn: colour times tint.
    Color DrawColor() const;
    /// The element's RectTransform (added when missing).
    RectTransform* rectTransform() const;
    /// Whether it was on screen in the last drawn frame.
    bool isVisible() const { return m_visible; }

    /// Adds the graphic's quads.
    virtual void Populate(const DrawContext& context);
    /// Whether a point in local space counts as a hit (inside the rectangle already tested).
    virtual bool IsRaycastLocationValid(Vector2 local) const;

    /// Renderer: records whether the graphic is on screen this frame (fires the callbacks).
    void UpdateVisibility(bool visible);

    void OnDisable() override;

private:
    Color m_color = Color::White();
    Color m_tint = Color::White();
    bool m_raycastTarget = true;
    bool m_visible = false;
};

}  // namespace Engine::UI

// The same widgets by their older Engine-level names.
namespace Engine {
using UI::Graphic;
}  // namespace Engine
