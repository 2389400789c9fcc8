#pragma once
// Pre-scaled copies of texture regions for SDL's software renderer. Its scaled blits go through a
// temporary surface per draw and are several times slower than plain blits, so a sprite drawn at
// a size other than its texture's is resampled once into a copy of exactly that size, and the
// copy is blitted unscaled for as long as the sprite keeps that size.
// Thread safety: main thread only.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class Texture;

class SdlScaledCopies {
public:
    /// Largest number of pixels kept in copies; older copies are freed first beyond it.
    static constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;

    SdlScaledCopies() = default;
    ~SdlScaledCopies();
    SdlScaledCopies(const SdlScaledCopies&) = delete;
    SdlScaledCopies& operator=(const SdlScaledCopies&) = delete;

    /// One resampled copy.
    struct Entry {
        SDL_Texture* texture = nullptr;
        const std::uint32_t* pixels = nullptr;  // ARGB rows, kept only with SetKeepPixels(true)
        bool opaque = false;                    // every pixel has alpha 255
    };

    /// Also keeps each copy's pixels in memory (for drawing straight into a surface).
    void SetKeepPixels(bool keep) { m_keepPixels = keep; }
    /// A copy of the region (sx, sy, sw, sh) of the texture resampled to w x h; texture null
    /// when it cannot be made, and the first time a size is asked for (a copy is made when the
    /// same size is asked for again in the next frame, so a scale tween makes no copies).
    /// Valid until the next Get or EndFrame.
    Entry Get(SDL_Renderer* renderer, const Texture& texture, int sx, int sy, int sw, int sh, int w,
              int h, std::uint64_t frame);
    /// Frees the copies not used in this frame or the one before.
    void EndFrame(std::uint64_t frame);
    /// Frees every copy.
    void Clear();
    /// Number of copies kept.
    int Count() const { return static_cast<int>(m_copies.size()); }

private:
    using Key = std::tuple<std::uint64_t, std::uint64_t, int, int, int, int, int, int>;
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
        std::int64_t pixels = 0;
        bool opaque = false;
        std::vector<std::uint32_t> argb;
    };

    void Evict(std::int64_t room);

    std::map<Key, Copy> m_copies;
    std::map<Key, std::uint64_t> m_asked;  // sizes asked for without a copy, by frame
    std::int64_t m_pixels = 0;
    bool m_keepPixels = false;
    std::vector<std::uint32_t> m_scratch;
};

}  // namespace Engine
