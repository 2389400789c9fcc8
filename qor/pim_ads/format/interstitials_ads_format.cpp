/*
 * Drives a full-screen ad from its first frame to its close. Show wires the buttons on the first
 * call, copies the creative's URL and id into inherited fields, fills the images and starts a
 * timer. The timer's callbacks then pause the game, update the digits and finally set isCloseable.
 * The close button and Back both lead to Callback_CloseAds, which tests that flag before it gives
 * the game back and runs the stored completion.
 */
#include "qor/pim_ads/format/interstitials_ads_format.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_back_key.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "qor/common/keep_ratio.h"
#include "qor/pim_ads/ad_asset.h"

namespace QOR::Ads::Format {
namespace {

Engine::UI::Button* BannerButton(Common::KeepRatio* banner) {
    return banner ? banner->gameObject()->GetComponent<Engine::UI::Button>() : nullptr;
}

// A missing sprite yields a zero size, so Show can pass on a creative without a banner as it is.
Engine::Vector2 SpriteSize(const Engine::Sprite* sprite) {
    if (!sprite) return {0, 0};
    return {sprite->rect().width, sprite->rect().height};
}

}  // namespace

void InterstitialsAdsFormat::Init() {
    Engine::UI::Button* banner = BannerButton(bannerImage.Get());
    // Init runs again on a clone, whose buttons may already carry listeners; clearing them first
    // keeps one tap from firing twice.
    for (Engine::UI::Button* button : {banner, downloadBtn.Get(), closeBtn.Get()}) {
        if (button) button->onClick().RemoveAllListeners();
    }
    if (banner) banner->onClick().AddListener([this] { Callback_OpenStore(); });
    if (downloadBtn) downloadBtn->onClick().AddListener([this] { Callback_OpenStore(); });
    if (closeBtn) closeBtn->onClick().AddListener([this] { Callback_CloseAds(); });
    // Back goes to the ad, not the screen under it, and closes it only as its close button would.
    gameObject()->AddComponent<Engine::UI::ModalBackKey>([this] { Callback_CloseAds(); });
    closeAdsTimer.value = std::make_unique<Common::Timer>(this);
    closeAdsTimer->OnStart = [this] { OnCountdownStart(); };
    closeAdsTimer->OnTimeChange = [this](int seconds) { OnCountdownTick(seconds); };
    closeAdsTimer->OnDone = [this] { OnCountdownDone(); };
}

void InterstitialsAdsFormat::Show(std::shared_ptr<AdAsset> shown,
                                  std::function<void()> onComplete) {
    if (!shown) return;
    // Wiring waits for the first show because the handlers capture this and use the references
    // that OnCloned remaps.
    if (!isInit) {
        Init();
        isInit = true;
    }
    asset = std::move(shown);
    // Cleared before the countdown starts, so a show begun over a finished one cannot be closed
    // early.
    isCloseable = false;
    urlGame = asset->UrlGame();
    adId = asset->Id();
    gameObject()->SetActive(true);
    if (iconImage) iconImage->SetSprite(asset->Icon());
    if (nameText) nameText->SetText(asset->NameGame());
    if (Common::KeepRatio* banner = bannerImage.Get()) {
        if (auto* image = banner->gameObject()->GetComponent<Engine::UI::Image>()) {
            image->SetSprite(asset->Banner());
        }
        banner->SetSize(SpriteSize(asset->Banner().get()));
        banner->Resize();
    }
    closeAdsTimer->Start(closeTime, true);
    onInterSuccess = std::move(onComplete);
    TrackingShowAds(true, "");
}

// The pause made here outlasts the countdown: OnCountdownDone leaves the game frozen, and
// Callback_CloseAds resumes it.
void InterstitialsAdsFormat::OnCountdownStart() {
    PauseGame();
    if (closeText) closeText->SetColor(closeTextColor);
    if (closeTimeText) closeTimeText->gameObject()->SetActive(true);
    if (checkMarkCloseObj) checkMarkCloseObj->SetActive(false);
}

void InterstitialsAdsFormat::OnCountdownTick(int seconds) {
    if (closeTimeText) closeTimeText->SetText(std::to_string(seconds));
}

void InterstitialsAdsFormat::OnCountdownDone() {
    if (closeText) closeText->SetColor(Engine::Color::White());
    if (closeTimeText) closeTimeText->gameObject()->SetActive(false);
    if (checkMarkCloseObj) checkMarkCloseObj->SetActive(true);
    isCloseable = true;
}

void InterstitialsAdsFormat::Callback_CloseAds() {
    if (!isCloseable) return;
    // Dropping the flag at once makes a second tap or Back press return above, so the completion
    // cannot run twice.
    isCloseable = false;
    ResumeGame();
    gameObject()->SetActive(false);
    asset.reset();
    // Taken out first: the completion may start the next show on this same format.
    std::function<void()> done = std::move(onInterSuccess);
    onInterSuccess = nullptr;
    if (done) done();
}

void InterstitialsAdsFormat::OnCloned(const Engine::CloneMap& map) {
    AdsFormatBase::OnCloned(map);
    map.Remap(bannerImage);
    map.Remap(downloadBtn);
    map.Remap(closeBtn);
    map.Remap(closeText);
    map.Remap(closeTimeText);
    map.Remap(checkMarkCloseObj);
    // Makes the clone's first Show run Init, which binds the buttons and a new timer to the clone
    // instead of the original.
    isInit = false;
    isCloseable = false;
    asset.reset();
    onInterSuccess = nullptr;
}

}  // namespace QOR::Ads::Format
