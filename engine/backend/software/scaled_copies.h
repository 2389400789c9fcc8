#pragma once
// Pre-scaled copies of texture regions for the software render device. A sprite drawn at a size
// other than its texture's is resampled once into a copy of exactly that size, and the copy is
// blended unscaled for as long as the sprite keeps that size; a turned sprite that stays put gets
// a copy of what it draws. Copies are premultiplied, in the byte order of Texture's pixels, and
// sampled by ArgbBlit::Transformed itself, so a sprite drawn from its copy looks as it did while
// its size changed.
// Thread safety: main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/backend/software/argb_blit.h"

namespace Engine {

class Texture;

class ScaledCopies {
public:
    /// Largest number of pixels kept in copies; older copies are freed first beyond it.
    static constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;
    /// Frames in a row a size is drawn before it gets a copy.
    static constexpr int kFramesBeforeCopy = 4;
    /// Frames after a texture's pixels changed during which it gets no copies: a texture that
    /// changes while drawn (a video) would be resampled for each of its pictures.
    static constexpr int kFramesChangedTextureGetsNoCopy = 120;

    /// One resampled copy; null pixels when there is none.
    struct Entry {
        const std::uint32_t* pixels = nullptr;     // premultiplied, packed by ArgbBlit::PackRows
        bool opaque = false;                       // every pixel has alpha 255
        const ArgbBlit::RowSpan* spans = nullptr;  // one per row
    };

    /// A copy of the region (sx, sy, sw, sh) of the texture resampled to w x h; null until the
    /// size was asked for in kFramesBeforeCopy frames in a row (so a scale tween makes no
    /// copies), and while the texture keeps changing (a video). Valid until EndFrame: copies
    /// used in a frame are never freed during it.
    Entry Get(const Texture& texture, int sx, int sy, int sw, int sh, int w, int h,
              std::uint64_t frame);
    /// A copy of the box [x0, x1) x [y0, y1) as ArgbBlit::Transformed draws `mapping` of the
    /// texture's `region` into it (clear outside the parallelogram); blended over
    /// the frame at (x0, y0) it gives the bytes the same Transformed call there gives. Null
    /// until the exact same mapping and box were asked for in kFramesBeforeCopy frames in a row
    /// (a turned sprite that stays put), and while the texture keeps changing. Valid until
    /// EndFrame.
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
        std::uint64_t lastFrame = 0;
        std::int64_t pixels = 0;
        bool opaque = false;
        std::vector<std::uint32_t> packed;
        std::vector<ArgbBlit::RowSpan> spans;  // one per row
    };

    void Evict(std::int64_t room, std::uint64_t frame);
    /// The copy under `key`, marked used in `frame`, or a null entry.
    Entry Find(const Key& key, std::uint64_t frame);
    /// Whether a copy under `key` is to be made now (it has none, and was asked for often
    /// enough); makes room for it when so.
    bool Admit(const Key& key, const Texture& texture, std::uint64_t frame);
    /// Keeps a new copy as its row spans and their pixels.
    Entry Store(const Key& key, const std::vector<std::uint32_t>& pixels, int w, int h,
                std::uint64_t frame);
    static Entry EntryOf(const Copy& copy);
    /// Whether the texture changed lately (noting the version asked for now).
    bool ChangedLately(const Texture& texture, std::uint64_t frame);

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
    std::int64_t m_pixels = 0;
};

}  // namespace Engine
