#pragma once
// Easing curves by their usual names (Robert Penner's set): t in 0..1 maps to progress, 0 at 0
// and 1 at 1; Back overshoots (1.70158), Elastic rings (period 0.3), Bounce bounces. OutQuad is
// the facility's default.
// Thread safety: pure functions, safe anywhere.

#include <optional>
#include <string_view>

namespace Engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The eased progress at t (t is clamped to 0..1).
float EaseValue(Ease ease, float t);
/// The name ("OutQuad").
std::string_view EaseName(Ease ease);
/// The ease of that name, or empty.
std::optional<Ease> EaseFromName(std::string_view name);
/// Number of eases (Linear to InOutBounce).
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

}  // namespace Engine
