#include "engine/ui/text.h"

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
    return {static_cast<float>(m_texture->Width()), static_cast<float>(m_texture->Height())};
}

void Text::Refresh() {
    const int wrap = m_wrap ? static_cast<int>(std::lround(rectTransform()->Size().x)) : 0;
    if (!m_dirty && wrap == m_renderedWrap) return;
    TextRasterizer* rasterizer = MediaServices::Text();
    if (!rasterizer || m_failed) return;
    if (!m_texture) m_texture = std::make_shared<Texture>(0, 0);
    TextStyle style = m_style;
    style.wrapWidth = wrap > 0 ? wrap : 0;
    if (!rasterizer->Render(m_text, style, *m_texture)) {
        Log::Error("Text '" + gameObject()->Name() + "': the font could not be loaded");
        m_failed = true;
        return;
    }
    m_dirty = false;
    m_renderedWrap = wrap;
}

void Text::Populate(const DrawContext& context) {
    Refresh();
    if (!m_texture || m_texture->Width() == 0 || m_texture->Height() == 0) return;
    const Rect box = rectTransform()->rect();
    const float w = static_cast<float>(m_texture->Width());
    const float h = static_cast<float>(m_texture->Height());
    float x = box.x;
    if (m_style.alignment == TextAlignment::Center) x = box.x + (box.width - w) / 2;
    if (m_style.alignment == TextAlignment::Right) x = box.xMax() - w;
    float y = box.y + (box.height - h) / 2;
    if (m_vertical == VerticalAlignment::Upper) y = box.yMax() - h;
    if (m_vertical == VerticalAlignment::Lower) y = box.y;
    context.AddQuad({std::round(x), std::round(y), w, h}, m_texture.get(), {0, 0, w, h},
                    DrawColor());
}

}  // namespace Engine::UI
