/*
 * Fixes one side of the own rectangle to the sample's and derives the other from the content's
 * ratio, with Resize choosing the side and FitWidth or FitHeight applying it.
 */
#include "qor/common/keep_ratio.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace QOR::Common {

Engine::RectTransform* KeepRatio::RectTrans() {
    if (!rectTrans) rectTrans = Engine::RectTransform::Of(gameObject());
    return rectTrans.Get();
}

void KeepRatio::Resize() {
    if (!(size.x > 0) || !(size.y > 0)) {
        Engine::Log::Warning("KeepRatio: content size " + std::to_string(size.x) + " x " +
                             std::to_string(size.y) + " is not positive; " + gameObject()->Name() +
                             " keeps its size");
        return;
    }
    if (!sampleRect) {
        Engine::Log::Warning("KeepRatio: " + gameObject()->Name() + " has no sample rectangle");
        return;
    }
    RectTrans()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    const Engine::Vector2 sample = sampleRect->Size();
    const float w = sample.x;
    const float h = sample.y;
    // Ratios compared by cross products: a zero-sized sample never divides by zero.
    switch (mode) {
        case Mode::FullWidth:
            return FitWidth(w);
        case Mode::FullHeight:
            return FitHeight(h);
        case Mode::FullSample:
            // Content of 16 x 9 on a 100 x 100 sample: 900 > 1600 is false, so the height is
            // fitted, giving about 178 x 100, which covers the sample.
            return size.y * w > h * size.x ? FitWidth(w) : FitHeight(h);
        case Mode::FullObject:
            // The same content gives 1600 > 900, so the width is fitted: 100 x 56.25 stays inside
            // the sample.
            return size.x * h > w * size.y ? FitWidth(w) : FitHeight(h);
    }
}

void KeepRatio::Start() {
    if (playAwake) Resize();
}

void KeepRatio::OnCloned(const Engine::CloneMap& map) {
    map.Remap(sampleRect);
    // The cached reference may still name the original's rectangle; clearing it makes the clone
    // look up its own on the next use.
    rectTrans.Reset();
}

void KeepRatio::FitWidth(float width) {
    RectTrans()->SetSizeDelta({width, width / size.x * size.y});
}

void KeepRatio::FitHeight(float height) {
    RectTrans()->SetSizeDelta({height / size.y * size.x, height});
}

}  // namespace QOR::Common
