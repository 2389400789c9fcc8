/*
 * Repaints a puzzle piece as a high-contrast shape: a white rim, a dark line inside it, then
 * two-colour diagonal stripes, clear outside. Of is the cached way in and calls Paint on a miss;
 * Paint turns the sprite's alpha into a mask, DistanceInside measures how deep each pixel lies,
 * and ColourAt picks the colour from that depth. The cache is a static map with no lock, so calls
 * to Of must not overlap.
 */
#include "game/screens/contrast_silhouette.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/sprite.h"

namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};
constexpr Rgba kRim{255, 255, 255, 255};
constexpr Rgba kLine{20, 20, 43, 255};
constexpr Rgba kStripeLight{255, 213, 79, 255};
constexpr Rgba kStripeDark{40, 53, 147, 255};
constexpr Rgba kClear{0, 0, 0, 0};

// Chessboard distance of every pixel to the nearest pixel outside the shape (0 outside; the
// image's border counts as outside), in two passes.
std::vector<int> DistanceInside(const std::vector<bool>& inside, int width, int height) {
    // Starts at zero, which is already the answer for outside pixels; both passes skip them.
    std::vector<int> d(inside.size());
    const auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return d[static_cast<std::size_t>(y * width + x)];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            if (!inside[i]) continue;
            // Reads only neighbours this pass has finished. In a filled 5 x 5 image the bottom
            // middle pixel gets 3 here, as nothing below it is seen yet; the second pass lowers it
            // to 1.
            d[i] = 1 + std::min({at(x - 1, y), at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)});
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            if (!inside[i]) continue;
            d[i] = std::min(d[i], 1 + std::min({at(x + 1, y), at(x + 1, y + 1), at(x, y + 1),
                                                at(x - 1, y + 1)}));
        }
    }
    return d;
}

Rgba ColourAt(int x, int y, int distance) {
    if (distance == 0) return kClear;
    if (distance <= ContrastSilhouette::kRimPixels) return kRim;
    if (distance <= ContrastSilhouette::kRimPixels + ContrastSilhouette::kLinePixels) return kLine;
    // x + y is constant along a diagonal, so the bands slant, each kStripePixels wide along a row.
    return ((x + y) / ContrastSilhouette::kStripePixels) % 2 == 0 ? kStripeLight : kStripeDark;
}

}  // namespace

Engine::Image ContrastSilhouette::Paint(const Engine::Sprite& piece) {
    const Engine::Rect region = piece.rect();
    Engine::Image image;
    // At least one pixel a side, so the divisions below never meet zero.
    image.width = std::max(1, static_cast<int>(region.width));
    image.height = std::max(1, static_cast<int>(region.height));
    std::vector<bool> inside(static_cast<std::size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y) {
        // Image rows run from the top; the sprite's v runs up.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
        for (int x = 0; x < image.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width);
            // A hard cut at half alpha: soft edges become either fully opaque or clear.
            inside[static_cast<std::size_t>(y * image.width + x)] = piece.AlphaAt(u, v) >= 0.5f;
        }
    }
    const std::vector<int> distance = DistanceInside(inside, image.width, image.height);
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height * 4));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * image.width + x);
            const Rgba c = ColourAt(x, y, distance[i]);
            std::uint8_t* p = &image.pixels[i * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return image;
}

std::shared_ptr<Engine::Sprite> ContrastSilhouette::Of(
    const std::shared_ptr<Engine::Sprite>& piece) {
    if (!piece || !piece->HasImage()) return nullptr;
    // Keyed by the sprite itself: pieces of one picture share their sprites for the run.
    static std::map<const Engine::Sprite*,
                    std::pair<std::weak_ptr<Engine::Sprite>, std::shared_ptr<Engine::Sprite>>>
        made;
    // A first request creates an empty entry, which fails the test below and gets painted.
    auto& [source, silhouette] = made[piece.get()];
    // A freed sprite's address can be reused by another; the expired weak pointer then differs
    // from the piece, and the silhouette is made anew.
    if (source.lock() != piece || !silhouette) {
        source = piece;
        silhouette = Engine::Sprite::FromImage(Paint(*piece), piece->name() + "_contrast");
    }
    return silhouette;
}
