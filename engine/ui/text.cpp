/*
 * Draws a block of text from a cached texture. Most setters only store a value and mark the
 * texture dirty; Populate works out the scale on screen, lets Refresh rasterise if needed, then
 * aligns the result in the element's rectangle. The texture holds m_renderedScale pixels per
 * canvas unit, so its size is divided by that scale before layout.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/media/media_services.h"
#include "engine/media/texture.h"
#include "engine/ui/rect_transform.h"

namespace Engine::UI {

Text::Text() {
    SetRaycastTarget(false);
}

Text::Text(const Text& other)
    : Graphic(other),
      m_text(other.m_text),
      m_style(other.m_style),
      m_vertical(other.m_vertical),
      m_wrap(other.m_wrap) {}

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    m_dirty = true;
}

void Text::SetFontSize(int size) {
    m_style.pixelSize = size < 1 ? 1 : size;
    m_dirty = true;
}

void Text::SetFont(std::string font) {
    m_style.font = std::move(font);
    m_dirty = true;
    // A failed render stops further attempts, and only a new font lifts that; changing the text or
    // size does not.
    m_failed = false;
}

void Text::SetBold(bool bold) {
    m_style.bold = bold;
    m_dirty = true;
}

void Text::SetAlignment(TextAlignment alignment) {
    m_style.alignment = alignment;
    m_dirty = true;
}

void Text::SetWrapping(bool wrap) {
    m_wrap = wrap;
    m_dirty = true;
}

Vector2 Text::RenderedSize() const {
    if (!m_texture) return {};
    return {static_cast<float>(m_texture->Width()) / m_renderedScale,
            static_cast<float>(m_texture->Height()) / m_renderedScale};
}

// A pixelScale of 1.1 is rounded to 1 and 1.2 to 1.25. The floor of 0.25 keeps later divisions by
// the scale away from zero.
void Text::Refresh(float pixelScale) {
    // Rasterised at the size it shows on screen, in quarter steps so that a pulsing or growing
    // text is not rasterised again every frame.
    const float scale = std::max(0.25f, std::round(pixelScale * 4) / 4);
    const float width = rectTransform()->Size().x * scale;
    // In texture pixels: a box 300 wide at scale 1.25 wraps at 375. With wrapping off this stays
    // 0, so resizing the box alone does not cause a new render.
    const int wrap = m_wrap ? static_cast<int>(std::lround(width)) : 0;
    if (!m_dirty && wrap == m_renderedWrap && scale == m_renderedScale) return;
    TextRasterizer* rasterizer = MediaServices::Text();
    // Leaves m_dirty as it is, so text set before a rasteriser is installed is rendered once there
    // is one.
    if (!rasterizer || m_failed) return;
    if (!m_texture) m_texture = std::make_shared<Texture>(0, 0);
    TextStyle style = m_style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(m_style.pixelSize * scale)));
    style.wrapWidth = wrap > 0 ? wrap : 0;
    if (!rasterizer->Render(m_text, style, *m_texture)) {
        Log::Error("Text '" + gameObject()->Name() + "': the font could not be loaded");
        m_failed = true;
        return;
    }
    m_dirty = false;
    m_renderedWrap = wrap;
    m_renderedScale = scale;
}

void Text::Populate(const DrawContext& context) {
    // The determinant is the area factor, so its root is the mean length scale: doubling both axes
    // gives 4, hence 2. The absolute value covers mirrored transforms.
    Refresh(std::sqrt(std::abs(context.toScreen.Determinant())));
    if (!m_texture || m_texture->Width() == 0 || m_texture->Height() == 0) return;
    const Rect box = rectTransform()->rect();
    const float pixelsW = static_cast<float>(m_texture->Width());
    const float pixelsH = static_cast<float>(m_texture->Height());
    const float w = pixelsW / m_renderedScale, h = pixelsH / m_renderedScale;
    float x = box.x;
    if (m_style.alignment == TextAlignment::Center) x = box.x + (box.width - w) / 2;
    if (m_style.alignment == TextAlignment::Right) x = box.xMax() - w;
    float y = box.y + (box.height - h) / 2;
    if (m_vertical == VerticalAlignment::Upper) y = box.yMax() - h;
    if (m_vertical == VerticalAlignment::Lower) y = box.y;
    // Only at scale 1 does a texture pixel equal a canvas unit, so only then does rounding line
    // the two up.
    if (m_renderedScale == 1) {
        x = std::round(x);
        y = std::round(y);
    }
    context.AddQuad({x, y, w, h}, m_texture.get(), {0, 0, pixelsW, pixelsH}, DrawColor());
}

}  // namespace Engine::UI
