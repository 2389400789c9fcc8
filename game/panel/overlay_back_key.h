#pragma once
// OverlayBackKey: lets the back key (Escape, the Android back key) close an overlay panel, as a
// phone's back key closes the dialog on top. While its object is shown it listens to the back
// key; a press closes only the overlay drawn over every other shown overlay of the same parent,
// and one press closes one overlay. The navigator leaves the back key alone while an overlay is
// shown, so the screen below stays.
// Thread safety: main thread only.
#include <cstdint>
#include <functional>

#include "engine/core/component.h"

class OverlayBackKey : public Engine::NeverCloned<OverlayBackKey> {
public:
    /// `close` is what the overlay's own close button does.
    explicit OverlayBackKey(std::function<void()> close) : m_close(std::move(close)) {}

    void OnEnable() override;

private:
    void OnBackKey();
    bool OnTop() const;

    static inline std::uint64_t s_handledFrame = UINT64_MAX;
    std::function<void()> m_close;
};
