// Text through SDL2_ttf.
//
// Implemented features:
//  [x] UTF-8 text at a pixel size, the default font (Andika, found at run time) or a font file.
//  [x] Wrapping at a width (and at "\n"), left, centre or right alignment of lines.
//  [x] Measure returns exactly the size Render produces.
//  [x] Fonts cached per file and size; a font that fails to load is reported once.
// Limitations:
//  [ ] No per-glyph fallback: characters missing from the font render as the font's box glyph.
//  [ ] Bold picks Andika-Bold for the default font and a synthetic bold for other files.

#include "engine/backend/sdl/sdl_text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

int ToTtfAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlignment::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// SDL_ttf renders nothing for an empty string; a lone newline still counts as lines.
bool IsBlank(std::string_view text) {
    return text.empty();
}

SDL_Surface* RenderSurface(TTF_Font* font, const std::string& text, const TextStyle& style) {
    TTF_SetFontWrappedAlign(font, ToTtfAlign(style.alignment));
    const SDL_Color white{255, 255, 255, 255};
    const Uint32 wrap = static_cast<Uint32>(std::max(0, style.wrapWidth));
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrap);
}

}  // namespace

SdlTextRasterizer::SdlTextRasterizer() {
    m_ready = TTF_Init() == 0;
    if (!m_ready) Log::Error(std::string("Starting SDL_ttf failed: ") + TTF_GetError());
}

SdlTextRasterizer::~SdlTextRasterizer() {
    for (auto& [key, font] : m_fonts) TTF_CloseFont(font);
    if (m_ready) TTF_Quit();
}

TTF_Font* SdlTextRasterizer::FontFor(const TextStyle& style) {
    if (!m_ready) return nullptr;
    std::string file = style.font;
    bool syntheticBold = style.bold;
    if (file.empty()) {
        auto found = FindDefaultFont(style.bold);
        if (!found && style.bold)
            found = FindDefaultFont(false);
        else
            syntheticBold = false;
        if (!found) {
            if (!m_failedFonts[""]) Log::Error("The default font (Andika) is not installed");
            m_failedFonts[""] = true;
            return nullptr;
        }
        file = found->string();
    }
    const int size = std::clamp(style.pixelSize, 1, 1000);
    const auto key = std::make_pair(file + (syntheticBold ? "#bold" : ""), size);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        if (!m_failedFonts[file]) Log::Error("Font not loaded: " + file + ": " + TTF_GetError());
        m_failedFonts[file] = true;
        return nullptr;
    }
    if (syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    m_fonts[key] = font;
    return font;
}

std::optional<TextMetrics> SdlTextRasterizer::Measure(std::string_view utf8,
                                                      const TextStyle& style) {
    TTF_Font* font = FontFor(style);
    if (!font) return std::nullopt;
    if (IsBlank(utf8)) return TextMetrics{};
    SDL_Surface* surface = RenderSurface(font, std::string(utf8), style);
    if (!surface) return std::nullopt;
    TextMetrics metrics;
    metrics.width = surface->w;
    metrics.height = surface->h;
    const int skip = std::max(1, TTF_FontLineSkip(font));
    metrics.lineCount = std::max(1, (surface->h + skip / 2) / skip);
    SDL_FreeSurface(surface);
    return metrics;
}

bool SdlTextRasterizer::Render(std::string_view utf8, const TextStyle& style, Texture& into) {
    TTF_Font* font = FontFor(style);
    if (!font) return false;
    if (IsBlank(utf8)) {
        into.Resize(0, 0);
        return true;
    }
    SDL_Surface* rendered = RenderSurface(font, std::string(utf8), style);
    if (!rendered) {
        Log::Error(std::string("Rendering text failed: ") + TTF_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    into.Resize(rgba->w, rgba->h);
    auto pixels = into.MutablePixels();
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&pixels[static_cast<std::size_t>(y) * rgba->w * 4],
                    src + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    into.MarkChanged();
    return true;
}

}  // namespace Engine
