/*
 * Stacks the active children with a running y that starts one gap below the top and drops by each
 * piece's scaled height plus a gap. Its final value, negated, is the content's height.
 */
#include "game/screens/tray_layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

float TrayLayout::ScaleFor(Engine::Vector2 size) const {
    if (size.x <= 0 || size.y <= 0) return m_maxScale;
    // In the default 220x220 box, a 440x110 piece gets min(1, 0.5, 2) = 0.5.
    return std::min({m_maxScale, m_cellBox.x / size.x, m_cellBox.y / size.y});
}

void TrayLayout::Layout() {
    Engine::GameObject* content = gameObject();
    float y = -m_spacing;
    for (int i = 0; i < content->ChildCount(); ++i) {
        Engine::GameObject* child = content->GetChild(i);
        if (!child->ActiveSelf()) continue;
        auto* rect = dynamic_cast<Engine::RectTransform*>(child->transform());
        if (!rect) continue;
        const float scale = ScaleFor(rect->Size());
        const float height = rect->Size().y * scale;
        rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetLocalScale({scale, scale, 1});
        // The pivot is central, hence the half height. A lone piece 55 high sits at -57.5 and the
        // content becomes 115 high: 30 + 55 + 30.
        rect->SetLocalPosition({0, y - height / 2, 0});
        y -= height + m_spacing;
    }
    auto* own = dynamic_cast<Engine::RectTransform*>(content->transform());
    if (own) own->SetSizeWithCurrentAnchors(1, -y);
}
