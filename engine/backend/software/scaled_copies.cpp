// Resampled copies of texture regions for the software render device (see the header).
//
// Implemented features:
//  [x] Point (nearest) or bilinear resampling, following the texture's filter mode, of
//      premultiplied texels sampled by the blits' own code (the same pixels as drawing without a
//      copy), so transparent texels do not darken the edges.
//  [x] Copies of turned (transformed) draws too, keyed by the exact mapping and box, so they
//      hold the very bytes the draw gives; and each row's span that holds something, so the
//      blits skip the clear margins.
//  [x] Copies keyed by texture id and version, region and size; freed when not drawn for a frame
//      and beyond a pixel budget. A texture whose pixels changed lately (a playing video) gets
//      none: each of its pictures would be resampled for the few frames it is shown.
// Limitations:
//  [ ] Strong downscales (more than 2x) are bilinear, not averaged, so they may alias.

#include "engine/backend/software/scaled_copies.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <iterator>

#include "engine/media/texture.h"

namespace Engine {

namespace {

// The region sampled as the surface's blits sample it: in the texture's own byte order,
// premultiplied as read, in 8-bit fixed point.
void ResampleLikeTheBlits(const Texture& t, int sx, int sy, int sw, int sh, int w, int h,
                          std::uint32_t* out) {
    const ArgbBlit::Region source{t.PixelWords().data(), t.Width(), sx, sy, sw, sh, true};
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

void ScaledCopies::Clear() {
    m_copies.clear();
    m_asked.clear();
    m_versions.clear();
    m_pixels = 0;
}

ScaledCopies::Entry ScaledCopies::Get(const Texture& texture, int sx, int sy, int sw, int sh,
                                      int w, int h, std::uint64_t frame) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return {};
    if (sx < 0 || sy < 0 || sx + sw > texture.Width() || sy + sh > texture.Height()) return {};
    const Key key{texture.Id(), texture.Version(), sx, sy, sw, sh, w, h, {}};
    if (!Admit(key, texture, frame)) return Find(key, frame);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    ResampleLikeTheBlits(texture, sx, sy, sw, sh, w, h, pixels.data());
    return Store(key, pixels, w, h, frame);
}

ScaledCopies::Entry ScaledCopies::GetTransformed(const Texture& texture,
                                                 const ArgbBlit::Region& region,
                                                 const ArgbBlit::Mapping& mapping, int x0, int y0,
                                                 int x1, int y1, bool bilinear,
                                                 std::uint64_t frame) {
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return {};
    // The same mapping to the same box gives the same pixels: the key holds its exact bits.
    Key key{
        texture.Id(), texture.Version(), region.x, region.y, region.width, region.height, w, h, {}};
    auto& placement = std::get<8>(key);
    const float floats[] = {mapping.alpha0,  mapping.alphaX,  mapping.alphaY,  mapping.beta0,
                            mapping.betaX,   mapping.betaY,   mapping.originU, mapping.originV,
                            mapping.acrossU, mapping.acrossV, mapping.downU,   mapping.downV};
    static_assert(std::size(floats) + 3 == std::tuple_size_v<Placement>);
    std::transform(std::begin(floats), std::end(floats), placement.begin(),
                   [](float f) {
                       std::uint32_t bits;  // std::bit_cast, which the browser build's library lacks
                       std::memcpy(&bits, &f, sizeof bits);
                       return bits;
                   });
    placement[12] = static_cast<std::uint32_t>(x0);
    placement[13] = static_cast<std::uint32_t>(y0);
    placement[14] = bilinear ? 1u : 0u;
    if (!Admit(key, texture, frame)) return Find(key, frame);
    // Drawn over clear pixels with no modulation, each pixel is the sample itself: blending the
    // copy later gives the bytes drawing the mapping there would.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0u);
    ArgbBlit::Transformed(region, mapping, pixels.data(), w, x0, y0, x1, y1, ArgbBlit::kWhite,
                          bilinear, x0, y0);
    return Store(key, pixels, w, h, frame);
}

ScaledCopies::Entry ScaledCopies::Find(const Key& key, std::uint64_t frame) {
    const auto it = m_copies.find(key);
    if (it == m_copies.end()) return {};
    it->second.lastFrame = frame;
    return EntryOf(it->second);
}

bool ScaledCopies::Admit(const Key& key, const Texture& texture, std::uint64_t frame) {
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

ScaledCopies::Entry ScaledCopies::Store(const Key& key, const std::vector<std::uint32_t>& pixels,
                                        int w, int h, std::uint64_t frame) {
    const bool opaque = std::all_of(pixels.begin(), pixels.end(),
                                    [](std::uint32_t p) { return (p >> 24) == 255; });
    // Blits read only the part of each row that holds something (a round piece leaves a fifth
    // of its box clear, a turned one more).
    std::vector<ArgbBlit::RowSpan> spans(static_cast<std::size_t>(h));
    std::vector<std::uint32_t> packed = ArgbBlit::PackRows(pixels.data(), w, h, spans.data());
    const std::int64_t count = static_cast<std::int64_t>(w) * h;
    Copy& entry = m_copies[key];
    entry = Copy{frame, count, opaque, std::move(packed), std::move(spans)};
    m_pixels += count;
    return EntryOf(entry);
}

ScaledCopies::Entry ScaledCopies::EntryOf(const Copy& copy) {
    // A copy with nothing in it still counts as one (its spans are all empty).
    static const std::uint32_t kNothing = 0;
    return {copy.packed.empty() ? &kNothing : copy.packed.data(), copy.opaque, copy.spans.data()};
}

bool ScaledCopies::ChangedLately(const Texture& texture, std::uint64_t frame) {
    Versions& seen = m_versions[texture.Id()];
    if (seen.lastFrame != 0 && seen.version != texture.Version()) seen.changedFrame = frame;
    seen.version = texture.Version();
    seen.lastFrame = frame;
    return seen.changedFrame != 0 && frame < seen.changedFrame + kFramesChangedTextureGetsNoCopy;
}

void ScaledCopies::EndFrame(std::uint64_t frame) {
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
        it = m_copies.erase(it);
    }
}

void ScaledCopies::Evict(std::int64_t room, std::uint64_t frame) {
    while (!m_copies.empty() && m_pixels + room > kMaxPixels) {
        auto oldest = std::min_element(m_copies.begin(), m_copies.end(), [](auto& a, auto& b) {
            return a.second.lastFrame < b.second.lastFrame;
        });
        // Copies of this frame may still be drawn from: the budget waits for the next frame.
        if (oldest->second.lastFrame >= frame) return;
        m_pixels -= oldest->second.pixels;
        m_copies.erase(oldest);
    }
}

}  // namespace Engine
