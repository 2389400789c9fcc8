/*
 * Turns a sprite or plain colour into one quad and answers alpha-based hit tests. DrawnRect
 * supplies the aspect-corrected rectangle to both Populate and IsRaycastLocationValid, so the
 * tested pixels line up with the unfilled picture.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace Engine::UI {

void Image::SetFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!m_sprite) return;
    const Rect region = m_sprite->rect();
    // A 64-pixel region at 50 pixels per unit becomes 128 wide.
    const float scale = 100.0f / m_sprite->pixelsPerUnit();
    rectTransform()->SetSizeDelta({region.width * scale, region.height * scale});
}

Rect Image::DrawnRect() const {
    const Rect r = rectTransform()->rect();
    if (!m_preserveAspect || !m_sprite) return r;
    const Rect region = m_sprite->rect();
    if (region.width <= 0 || region.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float aspect = region.width / region.height;
    // A rectangle wider than the sprite keeps its height and centres the picture: a square sprite
    // in 200 x 100 is drawn 100 wide, shifted by 50. Otherwise the width is kept.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

void Image::Populate(const DrawContext& context) {
    Rect local = DrawnRect();
    const Texture* texture = m_sprite ? m_sprite->texture() : nullptr;
    if (m_sprite && !texture) {
        // The file was readable enough to size the node but not to decode: from now on the
        // image is its solid fallback, as it would have been had the file been missing.
        if (!m_fallbackColor) return;
        // Dropping the sprite makes the switch permanent and leaves texture null, so the quad
        // below is solid.
        m_sprite.reset();
        SetColor(*m_fallbackColor);
    }
    Rect region = m_sprite ? m_sprite->textureRect() : Rect{};
    if (m_type == ImageType::Filled) {
        if (m_fillAmount <= 0) return;
        const float f = m_fillAmount;
        if (m_fillMethod == FillMethod::Horizontal) {
            // Rectangle and texture region lose the same share, which avoids squeezing. At width
            // 200 and fill 0.25 the cut is 150; origin 1 also moves the left edge by 150.
            const float cut = local.width * (1 - f), cutRegion = region.width * (1 - f);
            if (m_fillOrigin == 1) {
                local.x += cut;
                region.x += cutRegion;
            }
            local.width -= cut;
            region.width -= cutRegion;
        } else {
            const float cut = local.height * (1 - f), cutRegion = region.height * (1 - f);
            if (m_fillOrigin == 1) {
                local.y += cut;
                region.y += cutRegion;
            }
            local.height -= cut;
            region.height -= cutRegion;
        }
    }
    context.AddQuad(local, texture, region, DrawColor());
}

bool Image::IsRaycastLocationValid(Vector2 local) const {
    if (m_alphaThreshold <= 0) return true;
    if (!m_sprite) return false;
    const Rect r = DrawnRect();
    // With a threshold set, the margins left by aspect fitting do not hit. The size checks also
    // protect the divisions below.
    if (!r.Contains(local) || r.width <= 0 || r.height <= 0) return false;
    const float u = (local.x - r.x) / r.width;
    const float v = (local.y - r.y) / r.height;
    return m_sprite->AlphaAt(u, v) >= m_alphaThreshold;
}

}  // namespace Engine::UI
