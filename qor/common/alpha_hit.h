#pragma once
// QOR::Common::AlphaHit: makes the transparent parts of its object's image ignore the pointer:
// on creation it sets the image's alpha hit-test threshold to 0.1, so a pointer hits only where
// the sprite's alpha is at least 0.1.
// Thread safety: main thread only.

#include "engine/core/component.h"

namespace QOR::Common {

class AlphaHit : public Engine::Cloneable<AlphaHit> {
public:
    /// The threshold set on the image.
    static constexpr float kThreshold = 0.1f;

    /// Sets the threshold on the object's image (a warning when there is none).
    void Awake() override;
};

}  // namespace QOR::Common
