#pragma once
// Turns UTF-8 text into pixels: measure, and render into a Texture.
// The texture gets white glyphs whose alpha is the coverage; draw it with a colour multiplier.
// Thread safety: main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Texture;

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    /// Empty for the default font (Andika), or a path to a TrueType/OpenType file.
    std::string font;
    /// Font size in pixels.
    int pixelSize = 32;
    /// Wrap lines longer than this many pixels (0: never wrap; explicit "\n" always breaks).
    int wrapWidth = 0;
    /// Alignment of lines inside the text's box.
    TextAlignment alignment = TextAlignment::Left;
    /// Bold face.
    bool bold = false;
};

struct TextMetrics {
    int width = 0;      // pixels of the widest line
    int height = 0;     // pixels of all lines
    int lineCount = 0;  // lines after wrapping
};

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;

    /// Size the text would take; empty when the font cannot be loaded.
    virtual std::optional<TextMetrics> Measure(std::string_view utf8, const TextStyle& style) = 0;
    /// Renders into the texture (resized to the text's size); false when the font cannot be
    /// loaded (the texture is then left unchanged). Empty text gives a 0x0 texture and true.
    virtual bool Render(std::string_view utf8, const TextStyle& style, Texture& into) = 0;

    /// The default font file (Andika Regular, or Bold), searched in the system font folders;
    /// empty when it is not installed.
    static std::optional<std::filesystem::path> FindDefaultFont(bool bold = false);
};

}  // namespace Engine
