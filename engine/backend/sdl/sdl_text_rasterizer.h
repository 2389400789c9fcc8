#pragma once
// TextRasterizer with SDL2_ttf: the default font is Andika (fonts-sil-andika).
// Thread safety: main thread only.

#include <map>
#include <string>
#include <utility>

#include "engine/media/text_rasterizer.h"

typedef struct _TTF_Font TTF_Font;

namespace Engine {

class SdlTextRasterizer final : public TextRasterizer {
public:
    /// Starts SDL_ttf (reference counted, so several rasterisers may live at once).
    SdlTextRasterizer();
    ~SdlTextRasterizer() override;
    SdlTextRasterizer(const SdlTextRasterizer&) = delete;
    SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

    /// Whether SDL_ttf started.
    bool IsReady() const { return m_ready; }
    std::optional<TextMetrics> Measure(std::string_view utf8, const TextStyle& style) override;
    bool Render(std::string_view utf8, const TextStyle& style, Texture& into) override;

private:
    TTF_Font* FontFor(const TextStyle& style);

    bool m_ready = false;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;  // (file, size) -> font
    std::map<std::string, bool> m_failedFonts;                 // files already reported
};

}  // namespace Engine
