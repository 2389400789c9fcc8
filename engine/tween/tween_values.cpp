// Reading and writing the animated property of each kind of tween.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/transform.h"
#include "engine/tween/tween_pool.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"

namespace Engine {
using UI::Graphic;
using UI::Image;
using UI::Text;
namespace {
// Clears the fourth slot because callers copy all four floats, whatever the kind; CaptureStart,
// for one, stores each of them as a start value.
void Put(float out[4], Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = 0;
}
void Put(float out[4], Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
Vector3 AsVector(const float v[4]) {
    return {v[0], v[1], v[2]};
}

// Keeps the components the tween does not own at their current value.
void Merge(const TweenHot& s, const float current[4], const float value[4], float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = (s.axes & (1u << i)) ? value[i] : current[i];
}

// Returns how many bytes the first codePoints characters take, stepping by the length that each
// lead byte announces. For "aé" (one byte, then two) a count of 2 gives 3, and a count beyond the
// end gives the whole text.
std::size_t Utf8Prefix(const std::string& text, std::size_t codePoints) {
    std::size_t bytes = 0, seen = 0;
    while (bytes < text.size() && seen < codePoints) {
        const auto lead = static_cast<unsigned char>(text[bytes]);
        bytes += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++seen;
    }
    // A text cut off inside a multi-byte character would push the sum past the end, so it is
    // clamped to a length that substr can take.
    return std::min(bytes, text.size());
}

// A repeatable pseudo-random number in [0, 1) for shake step k.
float Hash01(std::uint32_t seed, std::uint32_t k) {
    std::uint32_t x = seed ^ (k * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest result
    // is 16777215/16777216, so 1 is never reached.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

// Nothing is stored between frames: the path is rebuilt from the seed, so the same progress gives
// the same offset even after a jump in time. With param[3] = 10 and linear = 0.25, at is 2.5 and
// the result lies halfway between points 2 and 3. Here s.to is the strength per axis, not a
// destination.
Vector3 ShakeOffset(const TweenHot& s, const TweenCold& c, float linear) {
    const int shakes = std::max(1, static_cast<int>(c.param[3]));  // points over the duration
    const float at = linear * static_cast<float>(shakes);
    const int k = std::min(shakes, static_cast<int>(at));
    const auto point = [&](int i) -> Vector3 {
        // The first and last points are zero, so the shake starts and ends at rest. This also
        // covers k + 1 when linear is 1.
        if (i <= 0 || i >= shakes) return {};
        float angle = Hash01(c.seed, static_cast<std::uint32_t>(i)) * 360.0f;
        // param[2] limits the random spread in degrees, and odd points are turned by 180 so that
        // neighbours fall on opposite sides. With 90, even points lie between 0 and 90 degrees and
        // odd ones between 180 and 270.
        angle = std::fmod(angle * c.param[2] / 360.0f + 180.0f * static_cast<float>(i), 360.0f);
        // With fading on, strength falls in a straight line by point number: point 5 of 10 gets
        // half.
        const float fade = c.param[0] != 0 ? 1 - static_cast<float>(i) / shakes : 1;
        const float r = angle * 3.14159265f / 180.0f;
        return {std::cos(r) * s.to[0] * fade, std::sin(r) * s.to[1] * fade,
                std::cos(r * 0.5f) * s.to[2] * fade};
    };
    const Vector3 a = point(k), b = point(k + 1);
    Vector3 offset = Vector3::Lerp(a, b, at - static_cast<float>(k));
    if (c.param[1] != 0)
        offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
    return offset;
}
// Reads the property of a kind from a live target.
void ReadFrom(TweenKind kind, Object* target, float out[4]) {
    switch (kind) {
        case TweenKind::Position:
        case TweenKind::Jump:
            Put(out, static_cast<Transform*>(target)->position());
            return;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump:
        case TweenKind::Shake:
            Put(out, static_cast<Transform*>(target)->localPosition());
            return;
        case TweenKind::AnchorPos:
            Put(out, Vector3(static_cast<RectTransform*>(target)->anchoredPosition()));
            return;
        case TweenKind::Scale:
            Put(out, static_cast<Transform*>(target)->localScale());
            return;
        case TweenKind::Rotation:
            Put(out, static_cast<Transform*>(target)->eulerAngles());
            return;
        case TweenKind::LocalRotation:
            Put(out, static_cast<Transform*>(target)->localEulerAngles());
            return;
        case TweenKind::GraphicColor:
            Put(out, static_cast<Graphic*>(target)->color());
            return;
        case TweenKind::GraphicAlpha:
            out[0] = static_cast<Graphic*>(target)->color().a;
            return;
        case TweenKind::GroupAlpha:
            out[0] = static_cast<CanvasGroup*>(target)->alpha();
            return;
        case TweenKind::SpriteColor:
            Put(out, static_cast<SpriteRenderer*>(target)->color());
            return;
        case TweenKind::SpriteAlpha:
            out[0] = static_cast<SpriteRenderer*>(target)->color().a;
            return;
        case TweenKind::Fill:
            out[0] = static_cast<Image*>(target)->fillAmount();
            return;
        case TweenKind::SizeDelta:
            Put(out, Vector3(static_cast<RectTransform*>(target)->sizeDelta()));
            return;
        case TweenKind::OrthoSize:
            out[0] = static_cast<Camera*>(target)->orthographicSize();
            return;
        default:
            return;
    }
}

}  // namespace

// False means only that a required target is gone. A tween without a target returns true and
// leaves out as it was.
bool ReadTweenValue(const TweenHot& s, float out[4]) {
    Object* target = s.target.Get();
    if (s.Has(kTweenHasTarget) && !target) return false;
    if (target) ReadFrom(s.kind, target, out);
    return true;
}

// Bit i stands for component i, in the layout Merge tests: 0x7 covers x, y and z, 0x3 covers x and
// y, and 0xF covers a whole colour.
std::uint8_t TweenComponents(TweenKind kind) {
    switch (kind) {
        case TweenKind::Position:
        case TweenKind::LocalPosition:
        case TweenKind::Scale:
        case TweenKind::Rotation:
        case TweenKind::LocalRotation:
        case TweenKind::Jump:
        case TweenKind::LocalJump:
        case TweenKind::Shake:
            return 0x7;
        case TweenKind::AnchorPos:
        case TweenKind::SizeDelta:
            return 0x3;
        case TweenKind::GraphicColor:
        case TweenKind::SpriteColor:
            return 0xF;
        default:
            return 0x1;
    }
}

// value is already eased, while linear is progress before easing and matters only to jumps and
// shakes. Callers look up the target first, as it is used here without a null check.
void WriteTweenValue(const TweenHot& s, const TweenCold& c, Object* target, const float value[4],
                     float linear) {
    float v[4];
    // The property is read again on every write, so changes made elsewhere to components this
    // tween does not own survive. With axes 0x1, only x is replaced.
    if (s.Has(kTweenPartial)) {
        float current[4] = {};
        ReadFrom(s.kind, target, current);
        Merge(s, current, value, v);
    } else {
        for (int i = 0; i < 4; ++i) v[i] = value[i];
    }
    switch (s.kind) {
        case TweenKind::Position:
            static_cast<Transform*>(target)->SetPosition(AsVector(v));
            break;
        case TweenKind::LocalPosition:
            static_cast<Transform*>(target)->SetLocalPosition(AsVector(v));
            break;
        case TweenKind::AnchorPos:
            static_cast<RectTransform*>(target)->SetAnchoredPosition({v[0], v[1]});
            break;
        case TweenKind::Scale:
            static_cast<Transform*>(target)->SetLocalScale(AsVector(v));
            break;
        case TweenKind::Rotation:
            static_cast<Transform*>(target)->SetEulerAngles(AsVector(v));
            break;
        case TweenKind::LocalRotation:
            static_cast<Transform*>(target)->SetLocalEulerAngles(AsVector(v));
            break;
        case TweenKind::GraphicColor:
            static_cast<Graphic*>(target)->SetColor({v[0], v[1], v[2], v[3]});
            break;
        case TweenKind::GraphicAlpha:
            static_cast<Graphic*>(target)->SetAlpha(v[0]);
            break;
        case TweenKind::GroupAlpha:
            static_cast<CanvasGroup*>(target)->SetAlpha(v[0]);
            break;
        case TweenKind::SpriteColor:
            static_cast<SpriteRenderer*>(target)->SetColor({v[0], v[1], v[2], v[3]});
            break;
        case TweenKind::SpriteAlpha: {
            auto* sprite = static_cast<SpriteRenderer*>(target);
            // Only alpha is replaced in the current colour, so another tween can drive the RGB
            // part at the same time.
            sprite->SetColor(sprite->color().WithAlpha(v[0]));
            break;
        }
        case TweenKind::Fill:
            static_cast<Image*>(target)->SetFillAmount(v[0]);
            break;
        case TweenKind::SizeDelta:
            static_cast<RectTransform*>(target)->SetSizeDelta({v[0], v[1]});
            break;
        case TweenKind::OrthoSize:
            static_cast<Camera*>(target)->SetOrthographicSize(v[0]);
            break;
        case TweenKind::TypeText: {
            auto* text = static_cast<Text*>(target);
            // The small addition absorbs rounding: 4.99995 counts as 5 characters instead of 4.
            const auto shown = static_cast<std::size_t>(std::floor(v[0] + 1e-4f));
            const std::size_t bytes = Utf8Prefix(c.text, shown);
            // Many frames fall between two characters; comparing byte lengths skips SetText for
            // those.
            if (text->text().size() != bytes) text->SetText(c.text.substr(0, bytes));
            break;
        }
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            // v holds the eased straight path, and the hop is added to y from linear progress, so
            // easing does not change the rhythm of the hops.
            const float hops = std::max(1.0f, c.param[1]);
            const float phase = linear * hops - std::floor(linear * hops);
            // The parabola 4p(1 - p) peaks at 1 in mid-hop: with 2 hops and linear 0.25, phase is
            // 0.5 and the lift is the full param[0]. The end is forced to zero because a
            // fractional count such as 1.5 would otherwise finish in mid-air.
            const float lift = linear >= 1 ? 0 : c.param[0] * 4 * phase * (1 - phase);
            const Vector3 p{v[0], v[1] + lift, v[2]};
            auto* transform = static_cast<Transform*>(target);
            if (s.kind == TweenKind::Jump) {
                transform->SetPosition(p);
            } else {
                transform->SetLocalPosition(p);
            }
            break;
        }
        case TweenKind::Shake: {
            // Builds on the captured start and ignores v, so offsets do not pile up from frame to
            // frame and the target ends where it began.
            const Vector3 start{s.from[0], s.from[1], s.from[2]};
            static_cast<Transform*>(target)->SetLocalPosition(start + ShakeOffset(s, c, linear));
            break;
        }
        // Kinds without a property to write, such as Float, end here; the Float value goes to its
        // onValue callback instead.
        default:
            break;
    }
}

}  // namespace Engine
