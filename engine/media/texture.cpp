/*
 * Holds pixels as one 32-bit word each and raises a version number when the size, pixels or filter
 * change, so a renderer can tell that its own copy is stale. Sizes are clamped or checked before
 * the buffer is touched, which keeps it at width times height words.
 */
#include "engine/media/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/media/image.h"

namespace Engine {

namespace {

std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

std::size_t PixelCount(int width, int height) {
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int can hold.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

std::size_t ByteCount(int width, int height) {
    return PixelCount(width, height) * 4;
}

std::uint8_t ToByte(float v) {
    // Rounds instead of truncating: 0.5 scales to 127.5 and is stored as 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture::Texture(int width, int height)
    : m_id(NextTextureId()), m_width(std::max(0, width)), m_height(std::max(0, height)) {
    m_pixels.assign(PixelCount(m_width, m_height), 0);
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image) {
    return FromPixels(image.width, image.height, image.pixels);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height,
                                             std::span<const std::uint8_t> rgba) {
    // The sign tests come first because a negative size would turn into a huge count in ByteCount.
    if (width < 0 || height < 0 || rgba.size() != ByteCount(width, height)) return nullptr;
    auto texture = std::make_shared<Texture>(width, height);
    if (!rgba.empty()) std::memcpy(texture->m_pixels.data(), rgba.data(), rgba.size());
    return texture;
}

void Texture::SetFilter(FilterMode mode) {
    // Setting the same mode again leaves the version alone, so no renderer refreshes its copy for
    // nothing.
    if (m_filter == mode) return;
    m_filter = mode;
    ++m_version;
}

bool Texture::SetPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width < 0 || height < 0 || rgba.size() != ByteCount(width, height)) return false;
    m_width = width;
    m_height = height;
    m_pixels.resize(PixelCount(width, height));
    if (!rgba.empty()) std::memcpy(m_pixels.data(), rgba.data(), rgba.size());
    ++m_version;
    return true;
}

void Texture::Resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_pixels.assign(PixelCount(width, height), 0);
    ++m_version;
}

void Texture::Fill(Color color) {
    const std::uint8_t px[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    std::uint32_t word = 0;
    // Copying the bytes through memory keeps the order R, G, B, A whatever the machine's
    // endianness.
    std::memcpy(&word, px, 4);
    std::fill(m_pixels.begin(), m_pixels.end(), word);
    ++m_version;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    // Skips the y full rows above, then x pixels: in a texture 10 wide, pixel (3, 2) starts at
    // byte 80 + 12 = 92.
    const std::uint8_t* p = &Pixels()[ByteCount(m_width, y) + static_cast<std::size_t>(x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

float Texture::AlphaAtUv(float u, float v) const {
    if (m_width == 0 || m_height == 0) return 0.0f;
    if (u < 0 || u > 1 || v < 0 || v > 1) return 0.0f;
    // At u = 1 the product equals the width, so it is pulled back to the last column; v is treated
    // alike.
    const int x = std::min(m_width - 1, static_cast<int>(u * m_width));
    const int yUp = std::min(m_height - 1, static_cast<int>(v * m_height));
    // Turns the upward row into a stored one: with height 4, v = 0 reads row 3 and v = 1 reads row
    // 0.
    return GetPixel(x, m_height - 1 - yUp).a;
}

Image Texture::ToImage() const {
    const auto bytes = Pixels();
    return Image{m_width, m_height, {bytes.begin(), bytes.end()}};
}

}  // namespace Engine
