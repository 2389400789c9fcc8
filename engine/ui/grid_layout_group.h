#pragma once
// GridLayoutGroup: places its active children in a grid of equal cells, row by row from the
// upper-left corner (left to right, then down), inside its padding. Each child gets anchors at
// the group's top-left, the cell size as its size, and the anchored position that puts its
// rectangle in its cell. Columns: the fixed count when constrained, else as many as fit the
// width (at least one); rows likewise when the row count is fixed. With fitContent on, the group
// also sizes its own rectangle to hold every cell (a scroll view's content). Layout runs every
// frame before input and drawing, and on demand.
// Thread safety: main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Engine::UI {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public Behaviour {
public:
    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    /// Size of every cell.
    Vector2 cellSize() const { return m_cellSize; }
    /// Sets the size of every cell.
    void SetCellSize(Vector2 size) { m_cellSize = size; }
    /// Gap between cells.
    Vector2 spacing() const { return m_spacing; }
    /// Sets the gap between cells.
    void SetSpacing(Vector2 spacing) { m_spacing = spacing; }
    /// Inner margins.
    RectOffset padding() const { return m_padding; }
    /// Sets the inner margins.
    void SetPadding(RectOffset padding) { m_padding = padding; }
    /// How the number of columns is chosen.
    GridConstraint constraint() const { return m_constraint; }
    /// Sets how columns are chosen and the fixed count.
    void SetConstraint(GridConstraint constraint, int count = 1);
    /// Whether the group sizes itself to its cells.
    bool fitContent() const { return m_fitContent; }
    /// Sets whether the group sizes itself to its cells.
    void SetFitContent(bool fit) { m_fitContent = fit; }

    /// Places the children now.
    void ApplyLayout();
    /// Places the children of every enabled group (parents before children).
    static void UpdateAll();

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

private:
    int Columns(int count, float width) const;

    Vector2 m_cellSize{100, 100};
    Vector2 m_spacing;
    RectOffset m_padding;
    GridConstraint m_constraint = GridConstraint::Flexible;
    int m_constraintCount = 1;
    bool m_fitContent = false;
};

}  // namespace Engine::UI

// The same widgets by their older Engine-level names.
namespace Engine {
using UI::GridConstraint;
using UI::GridLayoutGroup;
using UI::RectOffset;
}  // namespace Engine
