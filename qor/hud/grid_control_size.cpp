/*
 * Turns a list of active children into grid slots given as anchors, and resizes the container to
 * match. ResetAllItems counts the active children, stores the first anchor, the spacing and the
 * last-line values in the fields, then hands each active child to SetAnchors with a running slot
 * number. SetAnchors only reads those fields, so a call on its own places the child with the
 * values left by the latest ResetAllItems.
 */
#include "qor/hud/grid_control_size.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace QOR::Common {
namespace {

// First-slot anchor and slot spacing for k slots in a line of the given reference length.
struct LineAnchors {
    float first = 0.5f;
    float space = 0;
};

// Spreads k slots symmetrically, the last one as far from 1 as the first is from 0. With k = 3,
// margin 0.05, item 100 and divisor 500, half is 0.1, first is 0.15 and space is (1 - 0.3) / 2 =
// 0.35, so the anchors are 0.15, 0.5 and 0.85. A single slot takes the defaults (0.5, no spacing),
// which also avoids dividing by k - 1 = 0.
LineAnchors AnchorsFor(int k, float margin, float item, float divisor) {
    if (k < 2) return {};
    float half = 0;
    if (divisor != 0) {
        half = item * 0.5f / divisor;
    } else {
        Engine::Log::Warning(
            "GridControlSize: the reference size equals the content size; "
            "slots start at the margin");
    }
    const float first = margin + half;
    return {first, (1 - 2 * first) / static_cast<float>(k - 1)};
}

// Anchor of the first slot of a last line holding m children, centred.
float CentredStart(int m, float space) {
    // With space 0.35, two children start at 0.5 - 0.175 = 0.325 and the second lands at 0.675, so
    // the pair is centred on 0.5.
    return m < 2 ? 0.5f : 0.5f - space * static_cast<float>(m - 1) * 0.5f;
}

}  // namespace

Engine::RectTransform* GridControlSize::RectTrans() {
    if (!rectTrans) rectTrans = Engine::RectTransform::Of(gameObject());
    return rectTrans.Get();
}

void GridControlSize::ResetAllItems() {
    Engine::RectTransform* own = RectTrans();
    if (isVertical) {
        own->SetPivot({0.5f, 1});
        own->SetAnchors({0, 1}, {1, 1});
    } else {
        own->SetPivot({0, 0.5f});
        own->SetAnchors({0, 0}, {0, 1});
    }
    int count = 0;
    for (int i = 0; i < gameObject()->ChildCount(); ++i) {
        count += gameObject()->GetChild(i)->ActiveSelf() ? 1 : 0;
    }
    if (count == 0) {
        own->SetSizeDelta({0, 0});
        return;
    }
    const Engine::Vector2 parentSize = mainParent ? mainParent->sizeDelta() : Engine::Vector2{0, 0};
    if (!mainParent) Engine::Log::Warning("GridControlSize: mainParent is not set");
    const int perLine = isVertical ? numberOfItemInRow : numberOfItemInCol;
    if (perLine < 1) {
        Engine::Log::Warning("GridControlSize: " + std::to_string(perLine) +
                             " items per line is taken as 1");
    }
    if (isVertical) {
        ComputeVertical(parentSize, count, PerLine());
    } else {
        ComputeHorizontal(parentSize, count, PerLine());
    }
    // Slot numbers count active children only, so a hidden child leaves no hole in the grid.
    int order = 0;
    for (int i = 0; i < gameObject()->ChildCount(); ++i) {
        Engine::GameObject* child = gameObject()->GetChild(i);
        if (child->ActiveSelf()) SetAnchors(child, order++);
    }
}

void GridControlSize::SetAnchors(Engine::GameObject* obj, int orderNumber) {
    if (!obj) return;
    Engine::RectTransform* child = Engine::RectTransform::Of(obj);
    if (isVertical) {
        PlaceVertical(*child, orderNumber, PerLine());
    } else {
        PlaceHorizontal(*child, orderNumber, PerLine());
    }
}

void GridControlSize::OnCloned(const Engine::CloneMap& map) {
    map.Remap(mainParent);
    // A cached reference carried over from the source object would resize the wrong container, so
    // it is cleared and RectTrans looks it up again.
    rectTrans.Reset();
}

int GridControlSize::PerLine() const {
    const int k = isVertical ? numberOfItemInRow : numberOfItemInCol;
    return k >= 1 ? k : 1;
}

void GridControlSize::ComputeVertical(Engine::Vector2 parentSize, int count, int k) {
    realWidth = isConstWidth ? widthOfContent - parentSize.x : widthOfContent;
    const LineAnchors anchors =
        AnchorsFor(k, marginAnchor, widthItem, parentSize.x - widthOfContent);
    anchorsLeft = anchors.first;
    anchorsSpace = anchors.space;
    lastRow = (count - 1) / k;
    // A full last line has remainder 0 and must count as k children. With k = 3, 7 children give
    // lastRow 2 and m = 1, while 6 give lastRow 1 and m = 3.
    const int m = count % k == 0 ? k : count % k;
    anchorsLeftLastRow = CentredStart(m, anchorsSpace);
}

void GridControlSize::ComputeHorizontal(Engine::Vector2 parentSize, int count, int k) {
    realHeigh = isConstHeigh ? heighOfContent - parentSize.y : heighOfContent;
    const LineAnchors anchors =
        AnchorsFor(k, marginAnchor, heightItem, parentSize.y - heighOfContent);
    anchorsTop = anchors.first;
    anchorsSpace = anchors.space;
    lastCol = (count - 1) / k;
    const int m = count % k == 0 ? k : count % k;
    anchorsTopLastCol = CentredStart(m, anchorsSpace);
}

void GridControlSize::PlaceVertical(Engine::RectTransform& child, int n, int k) {
    const int row = n / k;
    const int col = n % k;
    // The height covers rows 0 to row only. ResetAllItems places slots in ascending order, so its
    // last child leaves the full height. With heightItem 100, spaceOfRow 10 and both distances 5,
    // row 1 gives 110 * 2 - 10 + 10 = 220.
    RectTrans()->SetSizeDelta({realWidth, (spaceOfRow + heightItem) * static_cast<float>(row + 1) -
                                              spaceOfRow + static_cast<float>(topDistance) +
                                              static_cast<float>(botDistance)});
    const float start = isAlignmentCenter && row == lastRow ? anchorsLeftLastRow : anchorsLeft;
    const float x = anchorsSpace * static_cast<float>(col) + start;
    child.SetAnchors({x, 1}, {x, 1});
    child.SetAnchoredPosition({0, -heightItem * 0.5f -
                                      (heightItem + spaceOfRow) * static_cast<float>(row) -
                                      static_cast<float>(topDistance)});
}

void GridControlSize::PlaceHorizontal(Engine::RectTransform& child, int n, int k) {
    const int c = n / k;
    const int r = n % k;
    RectTrans()->SetSizeDelta({(spaceOfCol + widthItem) * static_cast<float>(c + 1) - spaceOfCol +
                                   static_cast<float>(leftDistance) +
                                   static_cast<float>(rightDistance),
                               realHeigh});
    const float start = isAlignmentCenter && c == lastCol ? anchorsTopLastCol : anchorsTop;
    // Anchor y grows upward, so the fraction is subtracted from 1 to fill a column from the top:
    // slot 0 with start 0.15 lands at 0.85.
    const float y = 1 - (anchorsSpace * static_cast<float>(r) + start);
    child.SetAnchors({0, y}, {0, y});
    child.SetAnchoredPosition({widthItem * 0.5f + (widthItem + spaceOfCol) * static_cast<float>(c) +
                                   static_cast<float>(leftDistance),
                               0});
}

}  // namespace QOR::Common
