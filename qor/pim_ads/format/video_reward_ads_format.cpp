/*
 * Runs a rewarded video as two parallel tracks: a countdown that moves the state from UnCloseable
 * through Closeable to Complete, and a routine that prepares and plays the clip. Show resets the
 * state and starts both, and the reward depends on the countdown alone, not on playback. The state
 * decides what the close button and Back do. Both the rewarded close and the early stop end in
 * CloseAdsUnit, which resumes the game, hides the format and passes the result to the stored
 * completion.
 */
#include "qor/pim_ads/format/video_reward_ads_format.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/media/texture.h"
#include "engine/media/video_player.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_back_key.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "qor/common/keep_ratio.h"
#include "qor/common/master.h"
#include "qor/common/stop_reward_ads_popup.h"
#include "qor/pim_ads/ad_asset.h"

namespace QOR::Ads::Format {
namespace {

using Common::Master;

// Accepts null, so callers can pass an unset reference straight from Get().
void SetShown(Engine::Component* component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}

// The image on the video player's object, which shows the player's texture.
Engine::UI::Image* VideoSurface(Engine::VideoPlayer* player) {
    return player ? player->gameObject()->GetComponent<Engine::UI::Image>() : nullptr;
}

}  // namespace

void VideoRewardAdsFormat::Init() {
    Engine::UI::Button* surface =
        bannerVideo_VideoPlayer
            ? bannerVideo_VideoPlayer->gameObject()->GetComponent<Engine::UI::Button>()
            : nullptr;
    for (Engine::UI::Button* button : {surface, downloadBtn.Get(), closeBtn.Get()}) {
        if (button) button->onClick().RemoveAllListeners();
    }
    if (surface) surface->onClick().AddListener([this] { Callback_OpenStore(); });
    if (downloadBtn) downloadBtn->onClick().AddListener([this] { Callback_OpenStore(); });
    if (closeBtn) closeBtn->onClick().AddListener([this] { Callback_OnClickCloseAds(); });
    gameObject()->AddComponent<Engine::UI::ModalBackKey>([this] { OnBackKey(); });
    // The popup's buttons are rebound like the ad's own, so a clone's popup answers to the clone
    // and not to the format it was copied from.
    if (StopRewardAdsPopup* popup = stopAdsPopup.Get()) {
        popup->ClosePopUp();
        if (popup->ResumeBtn()) {
            popup->ResumeBtn()->onClick().RemoveAllListeners();
            popup->ResumeBtn()->onClick().AddListener([this] { Callback_OnClickResumeAds(); });
        }
        if (popup->StopBtn()) {
            popup->StopBtn()->onClick().RemoveAllListeners();
            popup->StopBtn()->onClick().AddListener([this] { Callback_OnClickStopImmediately(); });
        }
    }
    closeAdsTimer.value = std::make_unique<Common::Timer>(this);
    closeAdsTimer->OnStart = [this] { OnCountdownStart(); };
    closeAdsTimer->OnTimeChange = [this](int seconds) { OnCountdownTick(seconds); };
    closeAdsTimer->OnDone = [this] { OnCountdownDone(); };
}

void VideoRewardAdsFormat::Show(std::shared_ptr<AdAsset> shown,
                                std::function<void(bool)> onComplete) {
    if (!shown) return;
    if (!isInit) {
        Init();
        isInit = true;
    }
    asset = std::move(shown);
    // CloseAdsUnit leaves the state as it was, so a format used again may still be Complete here;
    // without this reset its close button would grant the reward at once.
    state = RewardVideoState::UnCloseable;
    urlGame = asset->UrlGame();
    adId = asset->Id();
    if (stopAdsPopup) stopAdsPopup->ClosePopUp();
    gameObject()->SetActive(true);
    if (bannerImage_Image) bannerImage_Image->SetSprite(asset->Banner());
    // The end card gets its proportions now, but the Resize call waits for OnCountdownDone, after
    // the card has been activated.
    if (bannerImage_KeepRatio && asset->Banner()) {
        bannerImage_KeepRatio->SetSize(
            {asset->Banner()->rect().width, asset->Banner()->rect().height});
    }
    if (iconImage) iconImage->SetSprite(asset->Icon());
    if (nameText) nameText->SetText(asset->NameGame());
    closeAdsTimer->Start(closeTime, true);
    onVideoRewardSuccess = std::move(onComplete);
    // A routine from an earlier show may still be waiting on the same player. Left running, it
    // would wake when the new clip is prepared and repeat the play and sizing steps.
    if (prepareVidCorou) StopRoutine(prepareVidCorou);
    prepareVidCorou = StartRoutine(PrepareVideo(asset->FullPathVideoClip()));
    TrackingShowAds(false, "");
}

// Besides pausing the game, this undoes what OnCountdownDone left behind on a reused format: the
// end card is hidden, the panel returns to remainSize, and the two text lines get their starting
// alphas of 1 and 0 back.
void VideoRewardAdsFormat::OnCountdownStart() {
    PauseGame();
    Master::ChangeAlpha(close_XIcon.Get(), 0.33f);
    SetShown(bannerImage_Image.Get(), false);
    if (close_Cover) close_Cover->SetSizeDelta(remainSize);
    SetShown(close_RemainText.Get(), true);
    Master::ChangeAlpha(close_RemainText.Get(), 1);
    SetShown(close_RewardText.Get(), false);
    Master::ChangeAlpha(close_RewardText.Get(), 0);
}

void VideoRewardAdsFormat::OnCountdownTick(int seconds) {
    if (close_RemainText) close_RemainText->SetText(std::to_string(seconds) + " Seconds Remaining");
    // With closeTime 30 and closeableAfter 5 this matches the tick that reports 25. The state test
    // makes a repeated report of 25 harmless and keeps Complete from being set back to Closeable.
    if (seconds == closeTime - closeableAfter && state == RewardVideoState::UnCloseable) {
        Master::ChangeAlpha(close_XIcon.Get(), 1);
        state = RewardVideoState::Closeable;
    }
}

void VideoRewardAdsFormat::OnCountdownDone() {
    if (bannerVideo_VideoPlayer && bannerVideo_VideoPlayer->isPlaying()) {
        bannerVideo_VideoPlayer->Stop();
    }
    // Deactivates the video player's whole object, not just its image; PrepareVideo activates it
    // again for the next show.
    if (Engine::UI::Image* surface = VideoSurface(bannerVideo_VideoPlayer.Get())) {
        surface->gameObject()->SetActive(false);
    }
    // The card is activated before it is resized and faded in, so both act on a visible object.
    SetShown(bannerImage_Image.Get(), true);
    if (bannerImage_KeepRatio) bannerImage_KeepRatio->Resize();
    TweenChangeAlphaImage(bannerImage_Image.Get(), 0, 1, 0.25f, true);
    if (close_Cover) {
        Engine::Tweens::SizeDelta(close_Cover.Get(), rewardSize, animTime)
            .SetEase(Engine::Ease::Linear)
            .SetUpdate(true);
    }
    // The reward line was left at alpha 0 by OnCountdownStart, so activating it shows nothing
    // until the fade runs. Both fades and the panel's resize take animTime, which makes the two
    // lines cross over while the panel changes size.
    SetShown(close_RewardText.Get(), true);
    if (close_RewardText) {
        Engine::Tweens::Fade(close_RewardText.Get(), 1, animTime)
            .SetEase(Engine::Ease::Linear)
            .SetUpdate(true);
    }
    if (close_RemainText) {
        Engine::Tweens::Fade(close_RemainText.Get(), 0, animTime)
            .SetEase(Engine::Ease::Linear)
            .SetUpdate(true);
    }
    // From here on the close button and Back both call CloseAdsUnit(true).
    state = RewardVideoState::Complete;
}

// The path is taken by value so that the coroutine frame owns it, whenever the body gets to run.
Engine::Routine VideoRewardAdsFormat::PrepareVideo(std::string path) {
    Engine::VideoPlayer* player = bannerVideo_VideoPlayer.Get();
    if (!player) co_return;
    if (Engine::UI::Image* surface = VideoSurface(player)) {
        surface->gameObject()->SetActive(true);
        // Removes the picture of an earlier clip and makes the surface transparent, so nothing
        // stale shows while the new clip is being prepared.
        surface->SetSprite(nullptr);
        Master::ChangeAlpha(surface, 0);
    }
    player->SetUrl(std::move(path));
    player->Prepare();
    // A file that never prepares keeps this routine waiting; the countdown goes on regardless.
    co_await Engine::WaitUntil([player] { return player->isPrepared(); });
    player->Play();
    if (Engine::UI::Image* surface = VideoSurface(player)) {
        // Width, height and texture are read after the wait, once the player is prepared. A 1280
        // by 720 clip gives a region from 0, 0 that is 1280 wide and 720 high, with the pivot at
        // its centre.
        const Engine::Rect region(0, 0, static_cast<float>(player->width()),
                                  static_cast<float>(player->height()));
        surface->SetSprite(Engine::Sprite::Create(player->texture(), region, {0.5f, 0.5f}));
        Master::ChangeAlpha(surface, 1);
    }
    if (bannerVideo_KeepRatio) {
        bannerVideo_KeepRatio->SetSize(
            {static_cast<float>(player->width()), static_cast<float>(player->height())});
        bannerVideo_KeepRatio->Resize();
    }
}

void VideoRewardAdsFormat::Callback_OnClickCloseAds() {
    switch (state) {
        case RewardVideoState::UnCloseable:
            return;
        case RewardVideoState::Closeable:
            // Countdown and video stop together, so time spent on the question does not count
            // towards the reward. The game itself stays frozen throughout.
            PauseAds();
            if (stopAdsPopup) stopAdsPopup->OpenPopup();
            return;
        case RewardVideoState::Complete:
            CloseAdsUnit(true);
            return;
    }
}

// Back goes to the ad, not the screen under it. It closes the ad only where the close button
// would close it (once the reward is earned); the stop question stays a tap on the ad's own
// buttons.
void VideoRewardAdsFormat::OnBackKey() {
    if (state == RewardVideoState::Complete) CloseAdsUnit(true);
}

void VideoRewardAdsFormat::Callback_OnClickResumeAds() {
    if (stopAdsPopup) stopAdsPopup->ClosePopUp();
    ResumeAds();
}

void VideoRewardAdsFormat::Callback_OnClickStopImmediately() {
    CloseAdsUnit(false);
}

void VideoRewardAdsFormat::PauseAds() {
    // PauseAds is public and the timer does not exist before the first Show, hence the null check.
    if (closeAdsTimer) closeAdsTimer->PauseClock = true;
    if (bannerVideo_VideoPlayer) bannerVideo_VideoPlayer->Pause();
}

void VideoRewardAdsFormat::ResumeAds() {
    if (closeAdsTimer) closeAdsTimer->PauseClock = false;
    // A clip that is not prepared yet is left alone; PrepareVideo plays it when it is ready.
    if (bannerVideo_VideoPlayer && bannerVideo_VideoPlayer->isPrepared()) {
        bannerVideo_VideoPlayer->Play();
    }
}

// All cleanup comes before the completion, which may call Show on this same format. Resuming the
// game, hiding the object or releasing the asset afterwards would undo the new show.
void VideoRewardAdsFormat::CloseAdsUnit(bool isSuccess) {
    ResumeGame();
    if (stopAdsPopup) stopAdsPopup->ClosePopUp();
    gameObject()->SetActive(false);
    asset.reset();
    std::function<void(bool)> done = std::move(onVideoRewardSuccess);
    // A moved-from std::function has an unspecified value, so the member is emptied explicitly. It
    // happens before the call because a new Show would store its own completion here.
    onVideoRewardSuccess = nullptr;
    if (done) done(isSuccess);
}

void VideoRewardAdsFormat::OnCloned(const Engine::CloneMap& map) {
    AdsFormatBase::OnCloned(map);
    map.Remap(bannerVideo_KeepRatio);
    map.Remap(bannerVideo_VideoPlayer);
    map.Remap(bannerImage_KeepRatio);
    map.Remap(bannerImage_Image);
    map.Remap(downloadBtn);
    map.Remap(closeBtn);
    map.Remap(close_Cover);
    map.Remap(close_RemainText);
    map.Remap(close_RewardText);
    map.Remap(close_XIcon);
    map.Remap(stopAdsPopup);
    isInit = false;
    state = RewardVideoState::UnCloseable;
    asset.reset();
    onVideoRewardSuccess = nullptr;
    // Drops any handle carried over by the copy, so the clone's first Show does not try to stop a
    // routine belonging to the original.
    prepareVidCorou = {};
}

}  // namespace QOR::Ads::Format
