#pragma once
// TrayLayout: stacks the active children of the tray's content from the top down, centred across,
// with a gap between them, and sizes the content to hold them, so the scroll view can scroll it.
// Each piece is shown at a scale that fits it into the cell box, never above `maxScale` (the
// board's scale, so a piece is never drawn larger than its place). Runs each LateUpdate and when
// asked (after a piece comes back), so a returned piece never shows a frame out of place.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "engine/core/math.h"

class TrayLayout : public Engine::Cloneable<TrayLayout> {
public:
    /// `cellBox`: the box (reference pixels) a piece is fitted into; `maxScale`: the largest scale
    /// of a piece; `spacing`: the gap between pieces and at both ends.
    explicit TrayLayout(Engine::Vector2 cellBox = {220, 220}, float maxScale = 1.0f,
                        float spacing = 30.0f)
        : m_cellBox(cellBox), m_maxScale(maxScale), m_spacing(spacing) {}

    /// The scale at which a piece of this size is shown in the tray.
    float ScaleFor(Engine::Vector2 size) const;
    /// Places the children now.
    void Layout();

    void LateUpdate() override { Layout(); }

private:
    Engine::Vector2 m_cellBox;
    float m_maxScale;
    float m_spacing;
};
