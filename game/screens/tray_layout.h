#pragma once
// TrayLayout: stacks the active children of the tray's content from the top down, centred across,
// with a gap between them, and sizes the content to hold them, so the scroll view can scroll it.
// Each piece is shown at a scale that fits it into the cell box, never above `maxScale` (the
// board's scale, so a piece is never drawn larger than its place). When the pieces overrun the
// tray's viewport by a little (a short screen with a banner), they are drawn smaller, down to
// kMinFit of that scale, so that all of them show at once; more than that and the tray scrolls.
// With bigger pieces (the grown-ups' corner) the cell box is kBiggerPieces times as large, still
// never above `maxScale`. Runs each LateUpdate and when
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

    /// The smallest share of its cell scale a piece is shrunk to, to fit the viewport (the play
    /// screen's 230-pixel cell stays above a child's 120-pixel tap target).
    static constexpr float kMinFit = 0.55f;
    /// How much larger the cell box is with bigger pieces (a 230-pixel cell fills a 300-pixel
    /// tray but for a small margin).
    static constexpr float kBiggerPieces = 1.2f;

    /// The scale at which a piece of this size is shown in the tray, before fitting.
    float ScaleFor(Engine::Vector2 size) const;
    /// The scale at which a piece of this size is shown now, fitted to the viewport.
    float ShownScaleFor(Engine::Vector2 size) const { return ScaleFor(size) * m_fit; }
    /// Places the children now.
    void Layout();

    void LateUpdate() override { Layout(); }

private:
    // The share of the cell scale that lets pieces of this total height fit the viewport.
    float FitFactor(float piecesHeight, int count) const;

    Engine::Vector2 m_cellBox;
    float m_maxScale;
    float m_spacing;
    float m_fit = 1.0f;  // the share of the last layout
};
