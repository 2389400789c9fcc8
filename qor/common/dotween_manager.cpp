/*
 * Builds tweens for image, text, group, sprite and transform properties, behind one process-wide
 * instance loaded on first use. The overloads are layered: one with a start value writes it to the
 * target and passes on, a speed one turns the remaining distance into a duration, and a timed one
 * creates the tween and sets its clock through Timed. That order matters, because the speed
 * overloads measure from the value the target holds at that moment. The tween operations keep
 * nothing in the manager, so the instance is the only state held here.
 */
#include "qor/common/dotween_manager.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/ui/animation_curve.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "qor/common/dotween_helpers.h"

namespace QOR::Common {
namespace {

using DOTweenDetail::DurationFor;
using DOTweenDetail::Timed;
using Engine::Tween;
using Engine::Tweens;
using Engine::Vector2;
using Engine::Vector3;

// Holds the sole owner of the manager in a function-local static, created on first use and empty
// until Setup succeeds. Setup and Unload replace or destroy the object, so a pointer obtained
// earlier from Instance() must not be used after either.
std::unique_ptr<DOTweenManager>& instance() {
    static std::unique_ptr<DOTweenManager> loaded;
    return loaded;
}

// Length of a UTF-8 text in UTF-16 code units: code points above the basic plane take two.
int Utf16Length(const std::string& text) {
    // Counts lead bytes only. For "aé" followed by an emoji the bytes are 61, C3 A9, F0 9F 98 80:
    // the first two characters add 1 each and the F0 lead adds 2, giving 4. An empty text gives 0.
    int units = 0;
    for (unsigned char byte : text) {
        // Continuation bytes have the form 10xxxxxx and belong to a character already counted at
        // its lead byte.
        if ((byte & 0xC0) == 0x80) continue;
        // Lead bytes from F0 up start four-byte sequences, which are the code points that need a
        // surrogate pair in UTF-16.
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

// A failed load leaves the holder empty, so each later call runs Setup again and logs the error
// again until the asset is found. Callers must be ready for nullptr.
DOTweenManager* DOTweenManager::Instance() {
    if (!instance()) Setup();
    return instance().get();
}

void DOTweenManager::Setup() {
    // The loader is registered before Load is called, since it is what turns the asset's text into
    // a DOTweenManager.
    Engine::Resources::RegisterLoader<DOTweenManager>(&DOTweenManager::Parse);
    if (const DOTweenManager* asset = Engine::Resources::Load<DOTweenManager>(AssetName)) {
        // A copy of our own: the resource cache may be cleared while the instance lives on.
        instance() = std::make_unique<DOTweenManager>(*asset);
    } else {
        Engine::Log::Error(
            "Missing Dotween manager SO in Resources folder: create the data asset \"" +
            std::string(AssetName) + "\"");
    }
    // Runs whether or not the asset was found, so the capacity is reserved even when Instance()
    // goes on to return nullptr.
    Tweens::SetCapacity(500, 50);
}

std::unique_ptr<DOTweenManager> DOTweenManager::Parse(const std::string& text) {
    // The last argument turns exceptions off: malformed text yields a discarded value, which fails
    // the object test below just as an array or a number does.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return nullptr;
    // The members of the object are not read, so an empty object {} is as good as any other.
    return std::make_unique<DOTweenManager>();
}

void DOTweenManager::Unload() {
    instance().reset();
}

// ---- image fill, colour and alpha ----

Tween DOTweenManager::TweenFillImageTime(Engine::UI::Image* image, float to, float duration,
                                         bool isUsingUnscaleTime) const {
    if (!image) return {};
    return Timed(Tweens::FillAmount(image, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenFillImageTime(Engine::UI::Image* image, float start, float to,
                                         float duration, bool isUsingUnscaleTime) const {
    if (!image) return {};
    // Written at once, before the tween exists, so the image shows the start value without waiting
    // for a tween update.
    image->SetFillAmount(start);
    return TweenFillImageTime(image, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenFillImageVelocity(Engine::UI::Image* image, float to, float velocity,
                                             bool isUsingUnscaleTime) const {
    if (!image) return {};
    // The distance is taken from the fill at the time of the call. From 0.25 to 1 at 0.5 per
    // second it is 0.75, which gives 1.5 s; moving down works the same, as DurationFor drops the
    // sign.
    const float duration = DurationFor(to - image->fillAmount(), velocity);
    return TweenFillImageTime(image, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenFillImageVelocity(Engine::UI::Image* image, float start, float to,
                                             float velocity, bool isUsingUnscaleTime) const {
    if (!image) return {};
    // Must come before the delegated call, which reads the fill amount back to work out the
    // distance. In the other order the duration would be based on the old fill.
    image->SetFillAmount(start);
    return TweenFillImageVelocity(image, to, velocity, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenChangeAlphaImage(Engine::UI::Image* image, float to, float duration,
                                            bool isUsingUnscaleTime) const {
    if (!image) return {};
    // The image is passed as its Graphic base, the same route the text version takes, so both
    // share one kind of alpha tween.
    return Timed(Tweens::Fade(static_cast<Engine::UI::Graphic*>(image), to, duration),
                 isUsingUnscaleTime);
}

Tween DOTweenManager::TweenChangeAlphaImage(Engine::UI::Image* image, float start, float to,
                                            float duration, bool isUsingUnscaleTime) const {
    if (!image) return {};
    image->SetAlpha(start);
    return TweenChangeAlphaImage(image, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenColorImage(Engine::UI::Image* image, Engine::Color to, float duration,
                                      bool isUsingUnscaleTime) const {
    if (!image) return {};
    return Timed(Tweens::ColorTo(static_cast<Engine::UI::Graphic*>(image), to, duration),
                 isUsingUnscaleTime);
}

Tween DOTweenManager::TweenColorImage(Engine::UI::Image* image, Engine::Color start,
                                      Engine::Color to, float duration,
                                      bool isUsingUnscaleTime) const {
    if (!image) return {};
    // All four components are replaced, so the alpha of `start` takes effect as well.
    image->SetColor(start);
    return TweenColorImage(image, to, duration, isUsingUnscaleTime);
}

// ---- text ----

Tween DOTweenManager::TweenerColorText(Engine::UI::Text* text, Engine::Color to, float duration,
                                       bool isUsingUnscaleTime) const {
    if (!text) return {};
    return Timed(Tweens::ColorTo(static_cast<Engine::UI::Graphic*>(text), to, duration),
                 isUsingUnscaleTime);
}

Tween DOTweenManager::TweenerColorText(Engine::UI::Text* text, Engine::Color start,
                                       Engine::Color to, float duration,
                                       bool isUsingUnscaleTime) const {
    if (!text) return {};
    text->SetColor(start);
    return TweenerColorText(text, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenChangeAlphaText(Engine::UI::Text* text, float to, float duration,
                                           bool isUsingUnscaleTime) const {
    if (!text) return {};
    return Timed(Tweens::Fade(static_cast<Engine::UI::Graphic*>(text), to, duration),
                 isUsingUnscaleTime);
}

Tween DOTweenManager::TweenChangeAlphaText(Engine::UI::Text* text, float start, float to,
                                           float duration, bool isUsingUnscaleTime) const {
    if (!text) return {};
    text->SetAlpha(start);
    return TweenChangeAlphaText(text, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenRunTextTime(Engine::UI::Text* text, std::string st, float duration,
                                       bool isUsingUnscaleTime) const {
    if (!text) return {};
    Tween tween = Tweens::TypeText(text, std::move(st), duration);
    // Keeps the typing pace even over the whole duration, which the seconds-per-letter version
    // relies on to give each unit an equal share of time.
    tween.SetEase(Engine::Ease::Linear);
    return Timed(tween, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenRunTextVelocity(Engine::UI::Text* text, std::string st,
                                           float secondPerLetter, bool isUsingUnscaleTime) const {
    if (!text) return {};
    // Computed before `st` is moved from on the next line. Here the rate is time per unit, so it
    // multiplies rather than divides: 20 units at 0.05 s take 1 s, and an empty text gives 0.
    // DurationFor and its speed check are not involved.
    const float duration = static_cast<float>(Utf16Length(st)) * secondPerLetter;
    return TweenRunTextTime(text, std::move(st), duration, isUsingUnscaleTime);
}

// ---- groups and sprite renderers ----

Tween DOTweenManager::TweenChangeAlphaCanvasGroup(Engine::CanvasGroup* group, float to,
                                                  float duration, bool isUsingUnscaleTime) const {
    if (!group) return {};
    return Timed(Tweens::Fade(group, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenChangeAlphaCanvasGroup(Engine::CanvasGroup* group, float start, float to,
                                                  float duration, bool isUsingUnscaleTime) const {
    if (!group) return {};
    group->SetAlpha(start);
    return TweenChangeAlphaCanvasGroup(group, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float to,
                                                 float duration, bool isUsingUnscaleTime) const {
    if (!spriteRend) return {};
    return Timed(Tweens::Fade(spriteRend, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenChangeAlphaSpriteRend(Engine::SpriteRenderer* spriteRend, float start,
                                                 float to, float duration,
                                                 bool isUsingUnscaleTime) const {
    if (!spriteRend) return {};
    // The alpha is set by writing back the current colour with only that component changed, so
    // red, green and blue survive.
    spriteRend->SetColor(spriteRend->color().WithAlpha(start));
    return TweenChangeAlphaSpriteRend(spriteRend, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenColorSpriteRend(Engine::SpriteRenderer* spriteRend, Engine::Color start,
                                           Engine::Color to, float duration,
                                           bool isUsingUnscaleTime) const {
    if (!spriteRend) return {};
    spriteRend->SetColor(start);
    // Creates the tween directly, as this property has no overload without a start value to pass
    // on to.
    return Timed(Tweens::ColorTo(spriteRend, to, duration), isUsingUnscaleTime);
}

// ---- scale and size ----

Tween DOTweenManager::TweenScaleTime(Engine::Transform* trans, Vector3 to, float duration,
                                     bool isUsingUnscaleTime) const {
    if (!trans) return {};
    return Timed(Tweens::Scale(trans, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenScaleTime(Engine::Transform* trans, Vector3 start, Vector3 to,
                                     float duration, bool isUsingUnscaleTime) const {
    if (!trans) return {};
    trans->SetLocalScale(start);
    return TweenScaleTime(trans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenScaleY(Engine::Transform* trans, float to, float duration,
                                  bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // The tween works on the whole vector, so x and z are given their current values as targets.
    // With a scale of (2, 1, 3) and `to` 5 the target is (2, 5, 3).
    const Vector3 scale = trans->localScale();
    return TweenScaleTime(trans, {scale.x, to, scale.z}, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenScaleY(Engine::Transform* trans, float start, float to, float duration,
                                  bool isUsingUnscaleTime) const {
    if (!trans) return {};
    const Vector3 scale = trans->localScale();
    // Only y is changed before passing on; the delegated call reads the scale again and so picks
    // up the same x and z.
    trans->SetLocalScale({scale.x, start, scale.z});
    return TweenScaleY(trans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenScale(Engine::Transform* trans, float to, float duration,
                                 bool isUsingUnscaleTime) const {
    // No null check is needed here, because `trans` is only handed on and TweenScaleTime tests it
    // before use. The overload with a start value relies on the same test.
    return TweenScaleTime(trans, {to, to, to}, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenScale(Engine::Transform* trans, float start, float to, float duration,
                                 bool isUsingUnscaleTime) const {
    return TweenScaleTime(trans, {start, start, start}, {to, to, to}, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenScaleVelocity(Engine::Transform* trans, float to, float velocity,
                                         bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // Only x is measured, while all three axes are tweened. From (1, 2, 1) to 3 at speed 2 the
    // duration is (3 - 1) / 2 = 1 s, and y covers its shorter distance in that same second.
    const float duration = DurationFor(to - trans->localScale().x, velocity);
    return TweenScale(trans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenScaleVelocity(Engine::Transform* trans, float start, float to,
                                         float velocity, bool isUsingUnscaleTime) const {
    if (!trans) return {};
    // Makes the axes equal first, so the x distance measured by the delegated call holds for y and
    // z too. If the speed is rejected there, this start value has still been applied.
    trans->SetLocalScale({start, start, start});
    return TweenScaleVelocity(trans, to, velocity, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenSizeDelta(Engine::RectTransform* rectTrans, Vector2 to, float duration,
                                     bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    return Timed(Tweens::SizeDelta(rectTrans, to, duration), isUsingUnscaleTime);
}

Tween DOTweenManager::TweenSizeDelta(Engine::RectTransform* rectTrans, Vector2 start, Vector2 to,
                                     float duration, bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    rectTrans->SetSizeDelta(start);
    return TweenSizeDelta(rectTrans, to, duration, isUsingUnscaleTime);
}

Tween DOTweenManager::TweenSizeDeltaY(Engine::RectTransform* rectTrans, float to, float duration,
                                      bool isUsingUnscaleTime) const {
    if (!rectTrans) return {};
    // Width is read once, at the call, and becomes the x target. From (200, 50) with `to` 80 the
    // tween heads for (200, 80).
    return TweenSizeDelta(rectTrans, {rectTrans->sizeDelta().x, to}, duration, isUsingUnscaleTime);
}

}  // namespace QOR::Common
