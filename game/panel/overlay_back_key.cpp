/*
 * Settles which overlay a back press closes: each enabled instance hears the press and checks its
 * own place among its siblings, and a frame number shared by the instances stops a second close.
 */
#include "game/panel/overlay_back_key.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/input.h"

void OverlayBackKey::OnEnable() {
    ListenWhileEnabled(Engine::Input::back.Listen(this, &OverlayBackKey::OnBackKey));
}

bool OverlayBackKey::OnTop() const {
    const Engine::GameObject* parent = gameObject()->Parent();
    if (!parent) return true;
    // Later children are drawn above earlier ones, so siblings at a lower index cannot cover this
    // overlay.
    for (int i = gameObject()->GetSiblingIndex() + 1; i < parent->ChildCount(); ++i) {
        const Engine::GameObject* sibling = parent->GetChild(i);
        if (sibling->ActiveSelf() && sibling->GetComponent<OverlayBackKey>()) return false;
    }
    return true;
}

void OverlayBackKey::OnBackKey() {
    // The overlay closed by this press may uncover another one that listens after it.
    const std::uint64_t frame = Engine::Time::frameCount();
    if (s_handledFrame == frame || !OnTop() || !m_close) return;
    s_handledFrame = frame;
    m_close();
}
