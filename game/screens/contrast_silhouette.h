#pragma once
// ContrastSilhouette: the strong form of a piece's place for children who see contrast poorly:
// the piece's own shape with a white rim, a dark line inside it, and broad diagonal stripes of
// yellow and deep blue within, so the place stands out on any picture, not only as a dark shade.
// Made once per piece sprite from its alpha and kept for the run.
// Thread safety: main thread only.
#include <memory>

#include "engine/media/image.h"

namespace Engine {
class Sprite;
}

class ContrastSilhouette {
public:
    /// Width of the white rim and of the dark line inside it, pixels.
    static constexpr int kRimPixels = 6;
    static constexpr int kLinePixels = 6;
    /// Width of one stripe, pixels.
    static constexpr int kStripePixels = 18;

    /// The strong silhouette of a piece's sprite (kept for the run); null for a null sprite or
    /// one without pixels.
    static std::shared_ptr<Engine::Sprite> Of(const std::shared_ptr<Engine::Sprite>& piece);
    /// Paints the silhouette of the sprite's shape (alpha of at least one half) at its size.
    static Engine::Image Paint(const Engine::Sprite& piece);
};
