// Resampled copies of texture regions for the software renderer (see the header).
//
// Implemented features:
//  [x] Point (nearest) or bilinear resampling, following the texture's filter mode.
//  [x] Bilinear weights by alpha, so transparent texels do not darken the edges: for SDL, from
//      straight-alpha texels in floating point, as ARGB8888; for the surface's own blits,
//      premultiplied texels in the textures' byte order sampled by those blits' own code (the
//      same pixels as drawing without a copy).
//  [x] Copies keyed by texture id and version, region and size; freed when not drawn for a frame
//      and beyond a pixel budget. A texture whose pixels changed lately (a playing video) gets
//      none: each of its pictures would be resampled for the few frames it is shown.
// Limitations:
//  [ ] Strong downscales (more than 2x) are bilinear, not averaged, so they may alias.

#include "engine/backend/sdl/sdl_scaled_copies.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/argb_blit.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

// Copies for SDL textures are ARGB8888.
std::uint32_t PackArgb(float r, float g, float b, float a) {
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

void ResamplePoint(const Texture& t, int sx, int sy, int sw, int sh, int w, int h,
                   std::uint32_t* out) {
    const auto px = t.Pixels();
    for (int y = 0; y < h; ++y) {
        const int srcY = sy + std::min(sh - 1, static_cast<int>((y + 0.5f) * sh / h));
        for (int x = 0; x < w; ++x) {
            const int srcX = sx + std::min(sw - 1, static_cast<int>((x + 0.5f) * sw / w));
            const std::uint8_t* p = &px[(static_cast<std::size_t>(srcY) * t.Width() + srcX) * 4];
            out[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
        }
    }
}

void ResampleBilinear(const Texture& t, int sx, int sy, int sw, int sh, int w, int h,
                      std::uint32_t* out) {
    const auto px = t.Pixels();
    auto texel = [&](int x, int y) {
        x = std::clamp(x, sx, sx + sw - 1);
        y = std::clamp(y, sy, sy + sh - 1);
        return &px[(static_cast<std::size_t>(y) * t.Width() + x) * 4];
    };
    const float scaleX = static_cast<float>(sw) / w, scaleY = static_cast<float>(sh) / h;
    for (int y = 0; y < h; ++y) {
        const float fy = sy + (y + 0.5f) * scaleY - 0.5f;
        const int y0 = static_cast<int>(std::floor(fy));
        const float ty = fy - y0;
        for (int x = 0; x < w; ++x) {
            const float fx = sx + (x + 0.5f) * scaleX - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx));
            const float tx = fx - x0;
            const std::uint8_t* q[4] = {texel(x0, y0), texel(x0 + 1, y0), texel(x0, y0 + 1),
                                        texel(x0 + 1, y0 + 1)};
            const float wgt[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            float r = 0, g = 0, b = 0, a = 0;
            for (int i = 0; i < 4; ++i) {
                const float wa = wgt[i] * q[i][3];
                r += q[i][0] * wa;
                g += q[i][1] * wa;
                b += q[i][2] * wa;
                a += wa;
            }
            const float inv = a > 0 ? 1.0f / a : 0.0f;
            out[static_cast<std::size_t>(y) * w + x] = PackArgb(r * inv, g * inv, b * inv, a);
        }
    }
}

// The region sampled as the surface's blits sample it: in the texture's own byte order,
// premultiplied, in 8-bit fixed point.
void ResampleLikeTheBlits(const Texture& t, int sx, int sy, int sw, int sh, int w, int h,
                          std::uint32_t* out) {
    const auto words = t.PixelWords();
    std::vector<std::uint32_t> region(static_cast<std::size_t>(sw) * sh);
    for (int y = 0; y < sh; ++y) {
        ArgbBlit::Premultiply(&words[static_cast<std::size_t>(sy + y) * t.Width() + sx],
                              &region[static_cast<std::size_t>(y) * sw],
                              static_cast<std::size_t>(sw));
    }
    const ArgbBlit::Region source{region.data(), sw, 0, 0, sw, sh};
    ArgbBlit::Mapping m;  // the copy's w x h pixels cover the whole region
    m.alphaX = 1.0f / static_cast<float>(w);
    m.betaY = 1.0f / static_cast<float>(h);
    m.acrossU = static_cast<float>(sw);
    m.downV = static_cast<float>(sh);
    std::fill(out, out + static_cast<std::size_t>(w) * h, 0u);
    ArgbBlit::Transformed(source, m, out, w, 0, 0, w, h, ArgbBlit::kWhite,
                          t.Filter() == FilterMode::Bilinear);
}

}  // namespace

SdlScaledCopies::~SdlScaledCopies() {
    Clear();
}

void SdlScaledCopies::Clear() {
    for (auto& [key, copy] : m_copies) {
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    }
    m_copies.clear();
    m_asked.clear();
    m_versions.clear();
    m_pixels = 0;
}

SdlScaledCopies::Entry SdlScaledCopies::Get(SDL_Renderer* renderer, const Texture& texture, int sx,
                                            int sy, int sw, int sh, int w, int h,
                                            std::uint64_t frame) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return {};
    if (sx < 0 || sy < 0 || sx + sw > texture.Width() || sy + sh > texture.Height()) return {};
    const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
    if (pixels > kMaxPixels / 2) return {};
    const Key key{texture.Id(), texture.Version(), sx, sy, sw, sh, w, h};
    if (auto it = m_copies.find(key); it != m_copies.end()) {
        it->second.lastFrame = frame;
        const Copy& copy = it->second;
        return {copy.texture, copy.argb.empty() ? nullptr : copy.argb.data(), copy.opaque,
                m_keepPixels};
    }
    if (ChangedLately(texture, frame)) return {};
    // A copy pays off only for a size that stays: make it kFramesBeforeCopy frames in a row.
    // (Sprites of one texture that are being scaled often meet a size another one had the frame
    // before.)
    auto asked = m_asked.find(key);
    if (asked == m_asked.end() || asked->second.frame + 1 < frame) {
        m_asked[key] = Asked{frame, 1};
        return {};
    }
    if (asked->second.frame == frame) return {};
    asked->second.frame = frame;
    if (++asked->second.frames < kFramesBeforeCopy) return {};
    m_asked.erase(asked);
    Evict(pixels, frame);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(pixels));
    if (m_keepPixels) {
        ResampleLikeTheBlits(texture, sx, sy, sw, sh, w, h, argb.data());
    } else if (texture.Filter() == FilterMode::Point) {
        ResamplePoint(texture, sx, sy, sw, sh, w, h, argb.data());
    } else {
        ResampleBilinear(texture, sx, sy, sw, sh, w, h, argb.data());
    }
    const bool opaque =
        std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
    SDL_Texture* copy = nullptr;
    if (!m_keepPixels) {
        copy =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!copy) return {};
        SDL_UpdateTexture(copy, nullptr, argb.data(), w * 4);
        // Turned copies are resampled again by SDL: smooth them as the texture asks.
        SDL_SetTextureScaleMode(copy, texture.Filter() == FilterMode::Point ? SDL_ScaleModeNearest
                                                                            : SDL_ScaleModeLinear);
        argb = {};
    }
    Copy& entry = m_copies[key];
    entry = Copy{copy, frame, pixels, opaque, std::move(argb)};
    m_pixels += pixels;
    return {copy, entry.argb.empty() ? nullptr : entry.argb.data(), opaque, m_keepPixels};
}

bool SdlScaledCopies::ChangedLately(const Texture& texture, std::uint64_t frame) {
    Versions& seen = m_versions[texture.Id()];
    if (seen.lastFrame != 0 && seen.version != texture.Version()) seen.changedFrame = frame;
    seen.version = texture.Version();
    seen.lastFrame = frame;
    return seen.changedFrame != 0 && frame < seen.changedFrame + kFramesChangedTextureGetsNoCopy;
}

void SdlScaledCopies::EndFrame(std::uint64_t frame) {
    std::erase_if(m_asked, [frame](const auto& entry) { return entry.second.frame + 1 < frame; });
    // A texture not drawn scaled for a while starts afresh.
    std::erase_if(m_versions, [frame](const auto& entry) {
        return entry.second.lastFrame + kFramesChangedTextureGetsNoCopy < frame;
    });
    for (auto it = m_copies.begin(); it != m_copies.end();) {
        if (it->second.lastFrame + 1 >= frame) {
            ++it;
            continue;
        }
        m_pixels -= it->second.pixels;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = m_copies.erase(it);
    }
}

void SdlScaledCopies::Evict(std::int64_t room, std::uint64_t frame) {
    while (!m_copies.empty() && m_pixels + room > kMaxPixels) {
        auto oldest = std::min_element(m_copies.begin(), m_copies.end(), [](auto& a, auto& b) {
            return a.second.lastFrame < b.second.lastFrame;
        });
        // Copies of this frame may still be drawn from: the budget waits for the next frame.
        if (oldest->second.lastFrame >= frame) return;
        m_pixels -= oldest->second.pixels;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        m_copies.erase(oldest);
    }
}

}  // namespace Engine
