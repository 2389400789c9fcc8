#pragma once
// QOR::Common::GridControlSize: lays out the active children of a UI container in rows
// (vertical layout, rows filled left to right and stacked downward) or columns (horizontal
// layout, filled top to bottom and stacked rightward). Each child is placed by anchors, as a
// fraction of the container, and the container is sized to fit. Nothing happens by itself:
// call ResetAllItems after children were added, removed, shown or hidden.
// Counts per row or column below 1 are taken as 1, and a zero-width (or zero-height) reference
// drops the half-item term of the first anchor; both log a warning.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine {
class RectTransform;
}

namespace QOR::Common {

class GridControlSize : public Engine::Cloneable<GridControlSize> {
public:
    // Layout data (set by the scene).
    /// True: rows stacked downward; false: columns stacked rightward.
    bool isVertical = true;
    /// Children per row (vertical layout).
    int numberOfItemInRow = 1;
    /// Children per column (horizontal layout).
    int numberOfItemInCol = 1;
    /// Gap between rows.
    float spaceOfRow = 0;
    /// Gap between columns.
    float spaceOfCol = 0;
    /// Extra anchor margin, a fraction of the width (vertical) or height (horizontal).
    float marginAnchor = 0;
    /// Margins added to the container size.
    int topDistance = 0;
    /// Margins added to the container size.
    int leftDistance = 0;
    /// Margins added to the container size.
    int botDistance = 0;
    /// Margins added to the container size.
    int rightDistance = 0;
    /// Child height used for the arithmetic.
    float heightItem = 0;
    /// Child width used for the arithmetic.
    float widthItem = 0;
    /// The reference container; its size delta is read.
    Engine::ObjectRef<Engine::RectTransform> mainParent;
    /// Vertical layout: the width is widthOfContent - mainParent width when set.
    bool isConstWidth = false;
    /// Vertical layout: width of the content.
    float widthOfContent = 0;
    /// Horizontal layout: the height is heighOfContent - mainParent height when set.
    bool isConstHeigh = false;
    /// Horizontal layout: height of the content.
    float heighOfContent = 0;
    /// Centre an incomplete last row or column.
    bool isAlignmentCenter = false;

    // Computed by ResetAllItems.
    /// The container's cross size (vertical layout).
    float realWidth = 0;
    /// The container's cross size (horizontal layout).
    float realHeigh = 0;
    /// Anchor of the first slot (vertical layout).
    float anchorsLeft = 0;
    /// Anchor of the first slot (horizontal layout).
    float anchorsTop = 0;
    /// Anchor of the first slot of a centred last row.
    float anchorsLeftLastRow = 0;
    /// Anchor of the first slot of a centred last column.
    float anchorsTopLastCol = 0;
    /// Anchor distance between neighbouring slots.
    float anchorsSpace = 0;
    /// Index of the last row.
    int lastRow = 0;
    /// Index of the last column.
    int lastCol = 0;

    /// The container's own rectangle (looked up on first use, then cached).
    Engine::RectTransform* RectTrans();
    /// Lays out every active child and sizes the container.
    void ResetAllItems();
    /// Places one child at slot `orderNumber` and sizes the container up to that slot.
    void SetAnchors(Engine::GameObject* obj, int orderNumber);

    void OnCloned(const Engine::CloneMap& map) override;

private:
    int PerLine() const;
    void ComputeVertical(Engine::Vector2 parentSize, int count, int perLine);
    void ComputeHorizontal(Engine::Vector2 parentSize, int count, int perLine);
    void PlaceVertical(Engine::RectTransform& child, int n, int perLine);
    void PlaceHorizontal(Engine::RectTransform& child, int n, int perLine);

    Engine::ObjectRef<Engine::RectTransform> rectTrans;
};

}  // namespace QOR::Common
