#pragma once
// QOR::Ads::Format::VideoRewardAdsFormat: the in-house rewarded video. It plays the creative's
// video during a 30-second real-time countdown with the game frozen. For the first 5 seconds
// the close button does nothing; then it pauses the countdown and the video and asks for
// confirmation (stop: no reward; resume: go on). When the countdown runs out the video stops,
// the end card (the banner) and the reward line appear, and closing grants the reward. The video
// surface and the install button open the install URL in every state, after the parental gate
// (counted as a click once it opened). Back closes the ad only once the reward is earned, and
// never reaches the screen under it.
// A video that cannot be prepared leaves the surface empty; the countdown and reward still work.
// Thread safety: main thread only.

#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "qor/common/timer.h"
#include "qor/pim_ads/format/ads_format_base.h"

namespace Engine {
class RectTransform;
class VideoPlayer;
namespace UI {
class Button;
}
}  // namespace Engine

namespace QOR::Common {
class KeepRatio;
}

namespace QOR::Ads {
class AdAsset;
}

namespace QOR::Ads::Format {

class StopRewardAdsPopup;

/// The rewarded video's states.
enum class RewardVideoState { UnCloseable = 0, Closeable = 1, Complete = 2 };

class VideoRewardAdsFormat : public Engine::Cloneable<VideoRewardAdsFormat, AdsFormatBase> {
public:
    /// Seconds the video must run to earn the reward.
    static constexpr int closeTime = 30;
    /// Seconds of the close panel's animations.
    static constexpr float animTime = 0.15f;
    /// Seconds after the start from which closing (without the reward) is offered.
    static constexpr int closeableAfter = 5;

    Engine::ObjectRef<Common::KeepRatio> bannerVideo_KeepRatio;
    /// Plays the video; its object also carries a button.
    Engine::ObjectRef<Engine::VideoPlayer> bannerVideo_VideoPlayer;
    Engine::ObjectRef<Common::KeepRatio> bannerImage_KeepRatio;
    /// The end card shown when the countdown has run out.
    Engine::ObjectRef<Engine::UI::Image> bannerImage_Image;
    Engine::ObjectRef<Engine::UI::Button> downloadBtn;
    Engine::ObjectRef<Engine::UI::Button> closeBtn;
    /// The panel behind the close area.
    Engine::ObjectRef<Engine::RectTransform> close_Cover;
    /// The remaining-time line.
    Engine::ObjectRef<Engine::UI::Text> close_RemainText;
    /// The reward line.
    Engine::ObjectRef<Engine::UI::Text> close_RewardText;
    /// The close cross.
    Engine::ObjectRef<Engine::UI::Image> close_XIcon;
    /// The early-close confirmation.
    Engine::ObjectRef<StopRewardAdsPopup> stopAdsPopup;
    /// Size of the close panel while counting, and once the reward is earned.
    Engine::Vector2 remainSize{530, 95};
    Engine::Vector2 rewardSize{400, 95};

    /// Shows the creative; onComplete(true) when closed after the countdown, (false) when
    /// stopped early.
    void Show(std::shared_ptr<AdAsset> asset, std::function<void(bool)> onComplete);
    /// The close button, by state: nothing, pause with the popup, or close with the reward.
    void Callback_OnClickCloseAds();
    /// The popup's resume button.
    void Callback_OnClickResumeAds();
    /// The popup's stop button: closes without the reward.
    void Callback_OnClickStopImmediately();
    void PauseAds();
    void ResumeAds();
    /// Gives the game back, hides the format and reports whether the reward was earned.
    void CloseAdsUnit(bool isSuccess);

    RewardVideoState State() const { return state; }
    /// The countdown (null before the first show).
    const Common::Timer* CloseAdsTimer() const { return closeAdsTimer.value.get(); }

    void OnCloned(const Engine::CloneMap& map) override;

protected:
    bool IsInterAds() const override { return false; }

private:
    void Init();
    void OnBackKey();
    void OnCountdownStart();
    void OnCountdownTick(int seconds);
    void OnCountdownDone();
    Engine::Routine PrepareVideo(std::string path);

    std::function<void(bool)> onVideoRewardSuccess;
    std::shared_ptr<AdAsset> asset;  // kept alive while on screen
    bool isInit = false;
    RewardVideoState state = RewardVideoState::UnCloseable;
    FreshOnCopy<Common::Timer> closeAdsTimer;
    Engine::RoutineHandle prepareVidCorou;
};

}  // namespace QOR::Ads::Format
