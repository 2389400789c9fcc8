/*
 * Wraps a cairo image surface in a move-only owner that destroys it exactly once. The alpha
 * readers go straight to pixel memory, so they flush first to make cairo finish any pending
 * drawing. Cropping and PNG output go through cairo itself and need no such step.
 */
#include "tools/content_compiler/raster_image.h"

#include <cairo.h>

#include <cstdint>
#include <utility>

namespace ContentCompiler {

RasterImage::RasterImage(int width, int height)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

RasterImage::RasterImage(cairo_surface_t* surface) : m_surface(surface) {}

RasterImage::RasterImage(RasterImage&& other) noexcept
    : m_surface(std::exchange(other.m_surface, nullptr)) {}

RasterImage& RasterImage::operator=(RasterImage&& other) noexcept {
    // The old surface moves into other, whose destructor frees it; assigning an image to itself
    // changes nothing.
    std::swap(m_surface, other.m_surface);
    return *this;
}

RasterImage::~RasterImage() {
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

int RasterImage::Width() const {
    return cairo_image_surface_get_width(m_surface);
}

int RasterImage::Height() const {
    return cairo_image_surface_get_height(m_surface);
}

int RasterImage::AlphaAt(int x, int y) const {
    cairo_surface_flush(m_surface);
    const unsigned char* row =
        cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    // The stride is in bytes, so the row is found on a byte pointer before the cast. Alpha is the
    // top byte of the word: 0x80400000 gives 128.
    uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    return static_cast<int>(pixel >> 24);
}

std::optional<PixelRect> RasterImage::AlphaBounds() const {
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    int minX = Width(), minY = Height(), maxX = -1, maxY = -1;
    for (int y = 0; y < Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < Width(); ++x) {
            if ((row[x] >> 24) == 0) continue;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            // Rows are visited downwards, so the latest hit is the lowest and needs no comparison.
            maxY = y;
        }
    }
    if (maxX < 0) return std::nullopt;
    // The maxima are inclusive, hence the + 1: columns 10 to 12 are 3 wide.
    return PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

RasterImage RasterImage::Crop(const PixelRect& rect) const {
    RasterImage out(rect.width, rect.height);
    cairo_t* cr = cairo_create(out.Surface());
    // The negative offset brings the rectangle's corner to (0, 0): with rect.x = 30, source column
    // 30 lands in column 0.
    cairo_set_source_surface(cr, m_surface, -rect.x, -rect.y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

bool RasterImage::WritePng(const std::filesystem::path& path) const {
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ContentCompiler
