#pragma once
// Text: UTF-8 text drawn with the installed TextRasterizer inside the element's rectangle.
// Horizontal alignment comes from the style, vertical alignment is upper, middle or lower.
// With wrapping on, lines break at the rectangle's width. The rendered texture is cached and
// made again only when the text, its style or its size on screen changes; it is rasterised at
// the pixel size it shows at (in quarter steps of scale), so large screens get sharp text. Without
// a rasteriser (some tests) nothing is drawn; text() and the layout fields still work. Thread
// safety: main thread only.

#include <memory>
#include <string>

#include "engine/media/text_rasterizer.h"
#include "engine/ui/graphic.h"

namespace Engine {
class Texture;
}  // namespace Engine

namespace Engine::UI {

enum class VerticalAlignment { Upper, Middle, Lower };

class Text : public Graphic {
public:
    Text();
    /// A copy renders its own texture.
    Text(const Text& other);

    /// The UTF-8 text.
    const std::string& text() const { return m_text; }
    /// Sets the UTF-8 text.
    void SetText(std::string text);
    /// Font size in canvas pixels.
    int fontSize() const { return m_style.pixelSize; }
    /// Sets the font size (at least 1).
    void SetFontSize(int size);
    /// Font file (empty: the default font).
    const std::string& font() const { return m_style.font; }
    /// Sets the font file.
    void SetFont(std::string font);
    /// Bold face.
    bool bold() const { return m_style.bold; }
    /// Sets the bold face.
    void SetBold(bool bold);
    /// Horizontal alignment.
    TextAlignment alignment() const { return m_style.alignment; }
    /// Sets the horizontal alignment.
    void SetAlignment(TextAlignment alignment);
    /// Vertical alignment.
    VerticalAlignment verticalAlignment() const { return m_vertical; }
    /// Sets the vertical alignment.
    void SetVerticalAlignment(VerticalAlignment alignment) { m_vertical = alignment; }
    /// Whether lines wrap at the rectangle's width.
    bool wrapping() const { return m_wrap; }
    /// Sets line wrapping.
    void SetWrapping(bool wrap);
    /// Size of the rendered text in canvas units (0x0 before it was drawn or without a
    /// rasteriser).
    Vector2 RenderedSize() const;

    void Populate(const DrawContext& context) override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    void Refresh(float pixelScale);

    std::string m_text;
    TextStyle m_style;
    VerticalAlignment m_vertical = VerticalAlignment::Middle;
    bool m_wrap = true;
    std::shared_ptr<Texture> m_texture;
    bool m_dirty = true;
    int m_renderedWrap = -1;
    float m_renderedScale = 1;
    bool m_failed = false;
};

}  // namespace Engine::UI

// The same widgets by their older Engine-level names.
namespace Engine {
using UI::Text;
using UI::VerticalAlignment;
}  // namespace Engine
