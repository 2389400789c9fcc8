#pragma once
// Engine::UI::Image (in the UI namespace: Engine::Image is the decoded picture of engine/media):
// draws a sprite (or a solid colour without one) over its rectangle. Filled images show
// a fraction of the sprite: horizontally (from the left, or the right with fillOrigin 1) or
// vertically (from the bottom, or the top with fillOrigin 1); the shown part keeps its place and
// its texture coordinates, so the picture is uncovered rather than squeezed.
// Alpha hit-test: with alphaHitTestMinimumThreshold above 0, a point hits only where the
// sprite's pixel alpha is at least the threshold (a sprite-less image then never hits).
// Thread safety: main thread only.

#include <memory>
#include <optional>

#include "engine/ui/graphic.h"

namespace Engine {
class Sprite;
}  // namespace Engine

namespace Engine::UI {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
public:
    Image() = default;
    Image(const Image&) = default;

    /// The sprite, or null for a solid colour.
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    /// Sets the sprite (null: solid colour).
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    /// Simple or filled.
    ImageType type() const { return m_type; }
    /// Sets simple or filled.
    void SetType(ImageType type) { m_type = type; }
    /// The direction of the fill.
    FillMethod fillMethod() const { return m_fillMethod; }
    /// Sets the direction of the fill.
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    /// 0 fills from the left/bottom, 1 from the right/top.
    int fillOrigin() const { return m_fillOrigin; }
    /// Sets where the fill starts.
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    /// The shown fraction of a filled image, 0..1.
    float fillAmount() const { return m_fillAmount; }
    /// Sets the shown fraction (clamped to 0..1).
    void SetFillAmount(float amount);
    /// Whether the sprite keeps its aspect ratio inside the rectangle.
    bool preserveAspect() const { return m_preserveAspect; }
    /// Sets whether the sprite keeps its aspect ratio.
    void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }
    /// Minimum sprite alpha for a hit (0: the whole rectangle hits).
    float alphaHitTestMinimumThreshold() const { return m_alphaThreshold; }
    /// Sets the minimum sprite alpha for a hit.
    void SetAlphaHitTestMinimumThreshold(float threshold) { m_alphaThreshold = threshold; }
    /// Sizes the rectangle to the sprite's pixels (at 100 pixels per unit).
    void SetNativeSize();

    const std::optional<Color>& fallbackColor() const { return m_fallbackColor; }
    /// Sets the solid colour shown instead of a sprite whose file turns out to be damaged when
    /// it is first drawn (none: nothing is drawn for it).
    void SetFallbackColor(std::optional<Color> color) { m_fallbackColor = color; }

    void Populate(const DrawContext& context) override;
    bool IsRaycastLocationValid(Vector2 local) const override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    Rect DrawnRect() const;

    std::shared_ptr<Sprite> m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    int m_fillOrigin = 0;
    float m_fillAmount = 1;
    bool m_preserveAspect = false;
    float m_alphaThreshold = 0;
    std::optional<Color> m_fallbackColor;
};

}  // namespace Engine::UI

// The same widgets by their older Engine-level names.
namespace Engine {
using UI::FillMethod;
using UI::ImageType;
}  // namespace Engine
