#pragma once
// QOR::Ads::Format::StopRewardAdsPopup: the early-close confirmation of the in-house rewarded
// video: a resume and a stop button (their listeners are added by the video format) on an
// object that OpenPopup shows and ClosePopUp hides.
// Thread safety: main thread only.

#include "engine/core/component.h"

namespace Engine::UI {
class Button;
}

namespace QOR::Ads::Format {

class StopRewardAdsPopup : public Engine::Cloneable<StopRewardAdsPopup> {
public:
    /// The button that goes back to the video (set by the scene).
    Engine::ObjectRef<Engine::UI::Button> resumeBtn;
    /// The button that closes the video without the reward (set by the scene).
    Engine::ObjectRef<Engine::UI::Button> stopBtn;

    /// The resume button, or nullptr.
    Engine::UI::Button* ResumeBtn() const { return resumeBtn.Get(); }
    /// The stop button, or nullptr.
    Engine::UI::Button* StopBtn() const { return stopBtn.Get(); }
    /// Shows the popup's object.
    void OpenPopup();
    /// Hides the popup's object.
    void ClosePopUp();

    void OnCloned(const Engine::CloneMap& map) override;
};

}  // namespace QOR::Ads::Format
