#pragma once
// An owned premultiplied ARGB image (a cairo image surface) with the few operations the content
// compiler needs: alpha bounds, cropping, fitting into a box, PNG output.
// Thread safety: build-time tool, single thread.

#include <filesystem>
#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace ContentCompiler {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class RasterImage {
public:
    /// A transparent image of this size.
    RasterImage(int width, int height);
    /// Takes ownership of a cairo image surface.
    explicit RasterImage(cairo_surface_t* surface);
    RasterImage(RasterImage&& other) noexcept;
    RasterImage& operator=(RasterImage&& other) noexcept;
    RasterImage(const RasterImage&) = delete;
    RasterImage& operator=(const RasterImage&) = delete;
    ~RasterImage();

    /// Width in pixels.
    int Width() const;
    /// Height in pixels.
    int Height() const;
    /// The cairo surface, still owned by this image.
    cairo_surface_t* Surface() const { return m_surface; }
    /// Alpha (0-255) of one pixel.
    int AlphaAt(int x, int y) const;

    /// Smallest rectangle holding every pixel with alpha above zero; empty when all is clear.
    std::optional<PixelRect> AlphaBounds() const;
    /// A copy of the given rectangle.
    RasterImage Crop(const PixelRect& rect) const;
    /// Writes a PNG; false on failure.
    bool WritePng(const std::filesystem::path& path) const;

private:
    cairo_surface_t* m_surface = nullptr;
};

}  // namespace ContentCompiler
