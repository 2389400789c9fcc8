#pragma once
// Helpers shared by the DOTweenManager sources (not part of the library's interface).
// Thread safety: main thread only.

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween.h"

namespace QOR::Common::DOTweenDetail {

/// Seconds to cover `distance` at `velocity`. A speed that is not above zero cannot be honoured,
/// so the tween gets no length at all (it lands on its end value) rather than an infinite one.
inline float DurationFor(float distance, float velocity) {
    if (!(velocity > 0) || !std::isfinite(velocity)) {
        Engine::Log::Warning("DOTweenManager: speed " + std::to_string(velocity) +
                             " is not above 0; the tween runs with no duration");
        return 0;
    }
    return std::abs(distance) / velocity;
}

/// Sets the tween's clock: real time when asked, else scaled game time.
inline Engine::Tween Timed(Engine::Tween tween, bool isUsingUnscaleTime) {
    tween.SetUpdate(isUsingUnscaleTime);
    return tween;
}

}  // namespace QOR::Common::DOTweenDetail
