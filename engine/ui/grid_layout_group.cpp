/*
 * Lays out active children in equal cells and runs that layout for the enabled groups. OnEnable
 * and OnDisable maintain a shared list of weak references, which UpdateAll prunes, sorts by
 * hierarchy depth and walks. ApplyLayout gets the column count from Columns, optionally resizes
 * the group, then positions the children.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Engine::UI {
namespace {
// The live ones, by weak handle, for the frame's pass (a destroyed one reads as absent).
std::vector<ObjectRef<GridLayoutGroup>>& groups() {
    static std::vector<ObjectRef<GridLayoutGroup>> list;
    return list;
}

int Depth(const GameObject* object) {
    int depth = 0;
    for (; object; object = object->Parent()) ++depth;
    return depth;
}
}  // namespace

void GridLayoutGroup::SetConstraint(GridConstraint constraint, int count) {
    m_constraint = constraint;
    // At least 1, because Columns divides by it.
    m_constraintCount = std::max(1, count);
}

int GridLayoutGroup::Columns(int count, float width) const {
    if (m_constraint == GridConstraint::FixedColumnCount) return m_constraintCount;
    if (m_constraint == GridConstraint::FixedRowCount) {
        // Rounds up: 7 children in 3 rows need 3 columns. Filling row by row can use fewer rows
        // than fixed: 4 children give 2 columns and 2 rows.
        return std::max(1, (count + m_constraintCount - 1) / m_constraintCount);
    }
    // The last cell has no gap after it, so one spacing is added back. Width 320, cell 100,
    // spacing 10: 330 / 110 gives 3 columns. The 0.001 below keeps rounding error from losing an
    // exact fit.
    const float inner = width - m_padding.left - m_padding.right + m_spacing.x;
    const float step = m_cellSize.x + m_spacing.x;
    if (step <= 0) return 1;
    return std::max(1, static_cast<int>(std::floor(inner / step + 0.001f)));
}

void GridLayoutGroup::ApplyLayout() {
    GameObject* owner = gameObject();
    RectTransform* self = RectTransform::Of(owner);
    std::vector<RectTransform*> children;
    for (int i = 0; i < owner->ChildCount(); ++i) {
        GameObject* child = owner->GetChild(i);
        if (child->ActiveSelf()) children.push_back(RectTransform::Of(child));
    }
    const int count = static_cast<int>(children.size());
    const int columns = Columns(count, self->Size().x);
    const int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    if (m_fitContent) {
        // Unfilled columns add no width, and an empty group keeps one column's width.
        const int usedColumns = std::min(columns, std::max(count, 1));
        const Vector2 size{m_padding.left + m_padding.right + usedColumns * m_cellSize.x +
                               std::max(0, usedColumns - 1) * m_spacing.x,
                           m_padding.top + m_padding.bottom + rows * m_cellSize.y +
                               std::max(0, rows - 1) * m_spacing.y};
        const Vector2 parentSize = self->parentRect() ? self->parentRect()->Size() : Vector2{};
        const Vector2 span = self->anchorMax() - self->anchorMin();
        // Stretched anchors already contribute a share of the parent, so it is subtracted: content
        // 320 wide in a 400 parent with span 1 gives -80.
        self->SetSizeDelta({size.x - parentSize.x * span.x, size.y - parentSize.y * span.y});
    }
    for (int i = 0; i < count; ++i) {
        RectTransform* child = children[static_cast<std::size_t>(i)];
        const int column = i % columns, row = i / columns;
        child->SetAnchors({0, 1}, {0, 1});
        child->SetSizeDelta(m_cellSize);
        const Vector2 pivot = child->pivot();
        const float x =
            m_padding.left + column * (m_cellSize.x + m_spacing.x) + m_cellSize.x * pivot.x;
        const float y =
            m_padding.top + row * (m_cellSize.y + m_spacing.y) + m_cellSize.y * (1 - pivot.y);
        // Offsets are measured down from the top, hence the minus. With 3 columns, cell 100,
        // spacing 10, no padding and centre pivots, child 4 lands at (160, -160).
        child->SetAnchoredPosition({x, -y});
    }
}

void GridLayoutGroup::UpdateAll() {
    auto& list = groups();
    std::erase_if(list, [](const ObjectRef<GridLayoutGroup>& ref) { return !ref; });
    std::vector<GridLayoutGroup*> ordered;
    for (const auto& ref : list) ordered.push_back(ref.Get());
    // A parent group may resize a nested one, whose column count depends on its width, so parents
    // go first. Equal depths keep list order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
        return Depth(a->gameObject()) < Depth(b->gameObject());
    });
    for (GridLayoutGroup* group : ordered) group->ApplyLayout();
}

void GridLayoutGroup::OnEnable() {
    groups().push_back(ObjectRef<GridLayoutGroup>(this));
}

void GridLayoutGroup::OnDisable() {
    std::erase(groups(), ObjectRef<GridLayoutGroup>(this));
}

}  // namespace Engine::UI
