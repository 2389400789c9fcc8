/*
 * Placement takes two passes over the active children: the first adds up their heights at cell
 * scale, the second sets each one at that scale times a shared fit factor. The factor has to be
 * stored between the passes, because ShownScaleFor reads it. The content's own height then follows
 * from where the last piece ended.
 */
#include "game/screens/tray_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/game_manager.h"

float TrayLayout::ScaleFor(Engine::Vector2 size) const {
    // A side of zero would divide by zero below.
    if (size.x <= 0 || size.y <= 0) return m_maxScale;
    const Engine::Vector2 box =
        GameManager::CurrentCorner().biggerPieces ? m_cellBox * kBiggerPieces : m_cellBox;
    return std::min({m_maxScale, box.x / size.x, box.y / size.y});
}

float TrayLayout::FitFactor(float piecesHeight, int count) const {
    auto* own = dynamic_cast<Engine::RectTransform*>(gameObject()->transform());
    Engine::RectTransform* viewport = own ? own->parentRect() : nullptr;
    if (!viewport || piecesHeight <= 0) return 1.0f;
    // Both ends have a gap too: three pieces with spacing 30 in a viewport 700 high leave 700 -
    // 120 = 580. Pieces 800 high in total shrink to 0.725; at 1200 the share is about 0.48, below
    // kMinFit, so they keep full scale and scroll.
    const float room = viewport->Size().y - (count + 1) * m_spacing;
    if (room >= piecesHeight) return 1.0f;
    const float fit = room / piecesHeight;
    return fit >= kMinFit ? fit : 1.0f;
}

void TrayLayout::Layout() {
    Engine::GameObject* content = gameObject();
    std::vector<Engine::RectTransform*> pieces;
    float piecesHeight = 0;
    for (int i = 0; i < content->ChildCount(); ++i) {
        Engine::GameObject* child = content->GetChild(i);
        if (!child->ActiveSelf()) continue;
        auto* rect = dynamic_cast<Engine::RectTransform*>(child->transform());
        if (!rect) continue;
        pieces.push_back(rect);
        piecesHeight += rect->Size().y * ScaleFor(rect->Size());
    }
    m_fit = FitFactor(piecesHeight, static_cast<int>(pieces.size()));
    float y = -m_spacing;
    for (Engine::RectTransform* rect : pieces) {
        const float scale = ShownScaleFor(rect->Size());
        const float height = rect->Size().y * scale;
        rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetLocalScale({scale, scale, 1});
        rect->SetLocalPosition({0, y - height / 2, 0});
        y -= height + m_spacing;
    }
    auto* own = dynamic_cast<Engine::RectTransform*>(content->transform());
    // -y already includes the gap below the last piece; with no pieces the height is one spacing.
    if (own) own->SetSizeWithCurrentAnchors(1, -y);
}
