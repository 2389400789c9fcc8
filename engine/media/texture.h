#pragma once
// CPU-side RGBA8 texture: the pixels every sprite, text and video frame is drawn from.
// Pixels are straight (not premultiplied) RGBA, 4 bytes per pixel, rows top to bottom (row 0 is
// the top of the picture, as image files store it). They are stored as one 32-bit word per pixel,
// so a software renderer whose surface has the same byte order draws straight from them; a
// renderer that needs its own copy (a GPU texture) refreshes it when Version() changes, so every
// write goes through a member that bumps it. Lifetime() tells a renderer when the texture is gone,
// so it can free its copy at once.
// Thread safety: main thread only (the video worker never touches a Texture).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace Engine {

struct Image;

/// How the texture is sampled when drawn bigger or smaller than its pixels.
enum class FilterMode { Point, Bilinear };

class Texture {
public:
    /// A transparent texture of the given size (negative sizes become 0).
    Texture(int width, int height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A new shared texture holding a copy of the image's pixels.
    static std::shared_ptr<Texture> FromImage(const Image& image);
    /// A new shared texture from raw RGBA8 pixels; null when the size and byte count disagree.
    static std::shared_ptr<Texture> FromPixels(int width, int height,
                                               std::span<const std::uint8_t> rgba);

    /// Unique id of this texture for the life of the process (never 0).
    std::uint64_t Id() const { return m_id; }
    /// Bumped by every change of pixels or size; starts at 1.
    std::uint64_t Version() const { return m_version; }
    /// Width in pixels.
    int Width() const { return m_width; }
    /// Height in pixels.
    int Height() const { return m_height; }
    /// Sampling mode used when drawing.
    FilterMode Filter() const { return m_filter; }
    /// Sets the sampling mode (bumps the version so the GPU copy follows).
    void SetFilter(FilterMode mode);

    /// The RGBA8 pixels, Width()*Height()*4 bytes, top row first.
    std::span<const std::uint8_t> Pixels() const {
        return {reinterpret_cast<const std::uint8_t*>(m_pixels.data()), m_pixels.size() * 4};
    }
    /// The same pixels as one word each, in memory order R, G, B, A (on a little-endian machine
    /// the word is 0xAABBGGRR, SDL's ABGR8888), top row first.
    std::span<const std::uint32_t> PixelWords() const { return m_pixels; }
    /// Replaces size and pixels; false (nothing changed) when the byte count does not match.
    bool SetPixels(int width, int height, std::span<const std::uint8_t> rgba);
    /// Changes the size, clearing the pixels to transparent when the size differs.
    void Resize(int width, int height);
    /// Writable pixels; call MarkChanged() after writing.
    std::span<std::uint8_t> MutablePixels() {
        return {reinterpret_cast<std::uint8_t*>(m_pixels.data()), m_pixels.size() * 4};
    }
    /// The same writable pixels as one word each (see PixelWords()); call MarkChanged() after.
    std::span<std::uint32_t> MutableWords() { return m_pixels; }
    /// Records that the pixels were written through MutablePixels() or MutableWords().
    void MarkChanged() { ++m_version; }
    /// Fills every pixel with one colour.
    void Fill(Color color);

    /// The colour at a pixel (x right, y down from the top row); transparent outside.
    Color GetPixel(int x, int y) const;
    /// The alpha (0..1) at normalised coordinates (u right, v up from the bottom, as sprite
    /// hit-tests use); 0 outside the texture.
    float AlphaAtUv(float u, float v) const;
    /// The pixels as an Image (for saving and comparing).
    Image ToImage() const;
    /// Expires when this texture is destroyed (for renderers that keep copies by Id()).
    std::weak_ptr<const void> Lifetime() const { return m_lifetime; }

private:
    std::uint64_t m_id = 0;
    std::uint64_t m_version = 1;
    int m_width = 0;
    int m_height = 0;
    FilterMode m_filter = FilterMode::Bilinear;
    std::vector<std::uint32_t> m_pixels;  // one word per pixel, bytes R, G, B, A
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

}  // namespace Engine
