// Resampled copies of texture regions for the software renderer (see the header).
//
// Implemented features:
//  [x] Point (nearest) or bilinear resampling, following the texture's filter mode.
//  [x] Bilinear weights by alpha, so transparent texels do not darken the edges: for SDL, from
//      straight-alpha texels in floating point, as ARGB8888; for the surface's own blits,
//      premultiplied texels in the textures' byte order sampled by those blits' own code (the
//      same pixels as drawing without a copy).
//  [x] For the surface's blits, copies of turned (transformed) draws too, keyed by the exact
//      mapping and box, so they hold the very bytes the draw gives; and each row's span that
//      holds something, so the blits skip the clear margins.
//  [x] Copies keyed by texture id and version, region and size; freed when not drawn for a frame
//      and beyond a pixel budget. A texture whose pixels changed lately (a playing video) gets
//      none: each of its pictures would be resampled for the few frames it is shown.
// Limitations:
//  [ ] Strong downscales (more than 2x) are bilinear, not averaged, so they may alias.

#include "engine/backend/sdl/sdl_scaled_copies.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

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
    const Key key{texture.Id(), texture.Version(), sx, sy, sw, sh, w, h, {}};
    if (!Admit(key, texture, frame)) return Find(key, frame);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    if (m_keepPixels) {
        ResampleLikeTheBlits(texture, sx, sy, sw, sh, w, h, argb.data());
    } else if (texture.Filter() == FilterMode::Point) {
        ResamplePoint(texture, sx, sy, sw, sh, w, h, argb.data());
    } else {
        ResampleBilinear(texture, sx, sy, sw, sh, w, h, argb.data());
    }
    if (m_keepPixels) return Store(key, std::move(argb), w, h, nullptr, frame);
    SDL_Texture* copy =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!copy) return {};
    SDL_UpdateTexture(copy, nullptr, argb.data(), w * 4);
    // Turned copies are resampled again by SDL: smooth them as the texture asks.
    SDL_SetTextureScaleMode(
        copy, texture.Filter() == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return Store(key, std::move(argb), w, h, copy, frame);
}

SdlScaledCopies::Entry SdlScaledCopies::GetTransformed(const Texture& texture,
                                                       const ArgbBlit::Region& region,
                                                       const ArgbBlit::Mapping& mapping, int x0,
                                                       int y0, int x1, int y1, bool bilinear,
                                                       std::uint64_t frame) {
    const int w = x1 - x0, h = y1 - y0;
    if (!m_keepPixels || w <= 0 || h <= 0) return {};
    // The same mapping to the same box gives the same pixels: the key holds its exact bits.
    Key key{
        texture.Id(), texture.Version(), region.x, region.y, region.width, region.height, w, h, {}};
    auto& placement = std::get<8>(key);
    const float floats[] = {mapping.alpha0,  mapping.alphaX,  mapping.alphaY,  mapping.beta0,
                            mapping.betaX,   mapping.betaY,   mapping.originU, mapping.originV,
                            mapping.acrossU, mapping.acrossV, mapping.downU,   mapping.downV};
    static_assert(std::size(floats) + 3 == std::tuple_size_v<Placement>);
    std::transform(std::begin(floats), std::end(floats), placement.begin(),
                   [](float f) { return std::bit_cast<std::uint32_t>(f); });
    placement[12] = static_cast<std::uint32_t>(x0);
    placement[13] = static_cast<std::uint32_t>(y0);
    placement[14] = bilinear ? 1u : 0u;
    if (!Admit(key, texture, frame)) return Find(key, frame);
    // Drawn over clear pixels with no modulation, each pixel is the sample itself: blending the
    // copy later gives the bytes drawing the mapping there would.
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h, 0u);
    ArgbBlit::Transformed(region, mapping, argb.data(), w, x0, y0, x1, y1, ArgbBlit::kWhite,
                          bilinear, x0, y0);
    return Store(key, std::move(argb), w, h, nullptr, frame);
}

SdlScaledCopies::Entry SdlScaledCopies::Find(const Key& key, std::uint64_t frame) {
    const auto it = m_copies.find(key);
    if (it == m_copies.end()) return {};
    it->second.lastFrame = frame;
    return EntryOf(it->second);
}

bool SdlScaledCopies::Admit(const Key& key, const Texture& texture, std::uint64_t frame) {
    const std::int64_t pixels = static_cast<std::int64_t>(std::get<6>(key)) * std::get<7>(key);
    if (pixels > kMaxPixels / 2 || m_copies.contains(key)) return false;
    if (ChangedLately(texture, frame)) return false;
    // A copy pays off only for a size that stays: make it kFramesBeforeCopy frames in a row.
    // (Sprites of one texture that are being scaled often meet a size another one had the frame
    // before.)
    auto asked = m_asked.find(key);
    if (asked == m_asked.end() || asked->second.frame + 1 < frame) {
        m_asked[key] = Asked{frame, 1};
        return false;
    }
    if (asked->second.frame == frame) return false;
    asked->second.frame = frame;
    if (++asked->second.frames < kFramesBeforeCopy) return false;
    m_asked.erase(asked);
    Evict(pixels, frame);
    return true;
}

SdlScaledCopies::Entry SdlScaledCopies::Store(const Key& key, std::vector<std::uint32_t> argb,
                                              int w, int h, SDL_Texture* texture,
                                              std::uint64_t frame) {
    const bool opaque =
        std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
    std::vector<ArgbBlit::RowSpan> spans;
    if (texture) {
        argb = {};
    } else {
        // Blits read only the part of each row that holds something (a round piece leaves a
        // fifth of its box clear, a turned one more).
        spans.resize(static_cast<std::size_t>(h));
        argb = ArgbBlit::PackRows(argb.data(), w, h, spans.data());
    }
    const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
    Copy& entry = m_copies[key];
    entry = Copy{texture, frame, pixels, opaque, std::move(argb), std::move(spans)};
    m_pixels += pixels;
    return EntryOf(entry);
}

SdlScaledCopies::Entry SdlScaledCopies::EntryOf(const Copy& copy) const {
    return {copy.texture, copy.argb.empty() ? nullptr : copy.argb.data(), copy.opaque, m_keepPixels,
            copy.spans.empty() ? nullptr : copy.spans.data()};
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
