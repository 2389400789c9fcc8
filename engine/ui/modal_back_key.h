#pragma once
// ModalBackKey: hands the back key (Escape, the Android back key) to a modal layer drawn over
// the game, such as a full-screen ad or a question asked over one. While its object is active,
// every back press goes to the newest active ModalBackKey only: older ones and the listeners of
// Input::back (the screens and panels below) do not hear it, so back never acts on what the
// layer covers. `onBack` is what the layer's own close does at that moment, and it may do
// nothing (an ad whose close is not allowed yet). It is never cloned: whoever makes a layer from
// a template adds it to the copy.
// Thread safety: main thread only.
#include <functional>

#include "engine/core/component.h"

namespace Engine::UI {

class ModalBackKey : public NeverCloned<ModalBackKey> {
public:
    explicit ModalBackKey(std::function<void()> onBack) : m_onBack(std::move(onBack)) {}

    /// Gives a back press to the newest active modal layer; false when there is none.
    static bool Dispatch();
    /// Whether a modal layer holds the back key now.
    static bool AnyActive();

    void OnEnable() override;
    void OnDisable() override;

private:
    std::function<void()> m_onBack;
};

}  // namespace Engine::UI
