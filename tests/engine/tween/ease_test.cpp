/*
 * Checks the easing functions by sampling them: single points against reference values, then the
 * ends, the clamping of time and the names for the whole enum. A failure prints the name of the
 * curve, since the checks run in loops.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Reference values computed from the textbook equations (not from our code).
TEST(Ease, KnownValuesAtSamplePoints) {
    // For example, OutBounce at 0.5 is 7.5625 * (-0.04545)^2 + 0.75 = 0.765625, and InBounce is
    // its mirror, 1 - 0.765625 = 0.234375.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1 - std::cos(3.14159265f / 4)},
        {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
        {Ease::OutBack, 0.5f, 1 + 2.70158f * -0.125f + 1.70158f * 0.25f},
        {Ease::OutBounce, 0.5f, 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f},
        {Ease::InBounce, 0.5f, 1 - (7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f)},
        {Ease::OutElastic, 0.5f,
         std::pow(2.0f, -5.0f) * std::sin((5 - 0.75f) * 2 * 3.14159265f / 3) + 1},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease);
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
    for (int i = 0; i < kEaseCount; ++i) {
        // The cast relies on the enum values running from 0 to kEaseCount - 1 without gaps.
        const auto ease = static_cast<Ease>(i);
        EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-5f) << EaseName(ease);
        EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-5f) << EaseName(ease);
        // Times outside 0 to 1 give the value of the nearer end.
        EXPECT_NEAR(EaseValue(ease, -3), 0, 1e-5f) << EaseName(ease);
        EXPECT_NEAR(EaseValue(ease, 7), 1, 1e-5f) << EaseName(ease);
    }
}

TEST(Ease, BackOvershootsAndNamesRoundTrip) {
    // InBack at 0.2 is 2.70158 * 0.008 - 1.70158 * 0.04, about -0.046: it first moves backwards.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1);
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    // An unknown name gives an empty optional, not a default curve.
    EXPECT_FALSE(EaseFromName("OutWobble").has_value());
}

}  // namespace
}  // namespace Engine
