#pragma once
// Pre-scaled copies of texture regions for SDL's software renderer. Its scaled blits go through a
// temporary surface per draw and are several times slower than plain blits, so a sprite drawn at
// a size other than its texture's is resampled once into a copy of exactly that size, and the
// copy is blitted unscaled for as long as the sprite keeps that size. Each copy is kept once: as
// an SDL texture for SDL to blit, or as pixels for the caller to blit itself (SetKeepPixels).
// With pixels, a turned sprite that stays put gets a copy of what it draws as well.
// Thread safety: main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/backend/sdl/argb_blit.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class Texture;

class SdlScaledCopies {
public:
    /// Largest number of pixels kept in copies; older copies are freed first beyond it.
    static constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;
    /// Frames in a row a size is drawn before it gets a copy.
    static constexpr int kFramesBeforeCopy = 4;
    /// Frames after a texture's pixels changed during which it gets no copies: a texture that
    /// changes while drawn (a video) would be resampled for each of its pictures.
    static constexpr int kFramesChangedTextureGetsNoCopy = 120;

    SdlScaledCopies() = default;
    ~SdlScaledCopies();
    SdlScaledCopies(const SdlScaledCopies&) = delete;
    SdlScaledCopies& operator=(const SdlScaledCopies&) = delete;

    /// One resampled copy: a texture, or with SetKeepPixels(true) its pixels.
    struct Entry {
        SDL_Texture* texture = nullptr;
        const std::uint32_t* pixels = nullptr;     // packed by ArgbBlit::PackRows (SetKeepPixels)
        bool opaque = false;                       // every pixel has alpha 255
        bool premultiplied = false;                // pixels are premultiplied (SetKeepPixels)
        const ArgbBlit::RowSpan* spans = nullptr;  // with pixels: one per row
    };

    /// Keeps each copy as pixels instead of a texture, for drawing straight into a surface: in
    /// the byte order of Texture's pixels (R, G, B, A), premultiplied and sampled as
    /// ArgbBlit::Transformed samples, so a sprite drawn from its copy looks as it did while its
    /// size changed.
    void SetKeepPixels(bool keep) { m_keepPixels = keep; }
    /// A copy of the region (sx, sy, sw, sh) of the texture resampled to w x h; texture null
    /// when it cannot be made, until the size was asked for in kFramesBeforeCopy frames in a
    /// row (so a scale tween makes no copies), and while the texture keeps changing (a video).
    /// Valid until EndFrame: copies used in a frame are never freed during it.
    Entry Get(SDL_Renderer* renderer, const Texture& texture, int sx, int sy, int sw, int sh, int w,
              int h, std::uint64_t frame);
    /// With SetKeepPixels: a copy of the box [x0, x1) x [y0, y1) as ArgbBlit::Transformed
    /// draws `mapping` of the texture's premultiplied `region` into it, its pixels (clear
    /// outside the parallelogram) premultiplied; blended over the surface at (x0, y0) it gives
    /// the bytes the same Transformed call there gives. Null until the exact same mapping and
    /// box were asked for in kFramesBeforeCopy frames in a row (a turned sprite that stays
    /// put), and while the texture keeps changing. Valid until EndFrame.
    Entry GetTransformed(const Texture& texture, const ArgbBlit::Region& region,
                         const ArgbBlit::Mapping& mapping, int x0, int y0, int x1, int y1,
                         bool bilinear, std::uint64_t frame);
    /// Frees the copies not used in this frame or the one before.
    void EndFrame(std::uint64_t frame);
    /// Frees every copy.
    void Clear();
    /// Number of copies kept.
    int Count() const { return static_cast<int>(m_copies.size()); }

private:
    // Transformed copies: the mapping's bits, the box's corner and the filter; else zero.
    using Placement = std::array<std::uint32_t, 15>;
    // Texture id and version, region (x, y, w, h), copy size (w, h), placement.
    using Key = std::tuple<std::uint64_t, std::uint64_t, int, int, int, int, int, int, Placement>;
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
        std::int64_t pixels = 0;
        bool opaque = false;
        std::vector<std::uint32_t> argb;
        std::vector<ArgbBlit::RowSpan> spans;  // with argb: one per row
    };

    void Evict(std::int64_t room, std::uint64_t frame);
    /// The copy under `key`, marked used in `frame`, or a null entry.
    Entry Find(const Key& key, std::uint64_t frame);
    /// Whether a copy under `key` is to be made now (it has none, and was asked for often
    /// enough); makes room for it when so.
    bool Admit(const Key& key, const Texture& texture, std::uint64_t frame);
    /// Keeps a new copy: its SDL texture, or without one its pixels and row spans.
    Entry Store(const Key& key, std::vector<std::uint32_t> argb, int w, int h, SDL_Texture* texture,
                std::uint64_t frame);
    Entry EntryOf(const Copy& copy) const;

    std::map<Key, Copy> m_copies;
    struct Asked {
        std::uint64_t frame = 0;  // the last frame it was asked for
        int frames = 0;           // frames in a row it was asked for
    };
    std::map<Key, Asked> m_asked;  // sizes asked for without a copy
    struct Versions {
        std::uint64_t version = 0;       // the version last asked for
        std::uint64_t changedFrame = 0;  // when a new version was first asked for (0: never)
        std::uint64_t lastFrame = 0;
    };
    std::map<std::uint64_t, Versions> m_versions;  // by texture id
    /// Whether the texture changed lately (noting the version asked for now).
    bool ChangedLately(const Texture& texture, std::uint64_t frame);
    std::int64_t m_pixels = 0;
    bool m_keepPixels = false;
};

}  // namespace Engine
