#pragma once
// AnimationCurve: keyframes (time, value, in and out tangents) evaluated with cubic Hermite
// segments; before the first key and after the last the end values hold. Keys stay sorted.
// Thread safety: plain value, safe anywhere.

#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// A curve through these keys (sorted by time).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// A smooth step from (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// Adds a key; returns its index.
    int AddKey(Keyframe key);
    /// The keys in time order.
    const std::vector<Keyframe>& keys() const { return m_keys; }
    /// Number of keys.
    int length() const { return static_cast<int>(m_keys.size()); }
    /// The curve's value at a time (0 for an empty curve).
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> m_keys;
};

}  // namespace Engine
