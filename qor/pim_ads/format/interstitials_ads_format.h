#pragma once
// QOR::Ads::Format::InterstitialsAdsFormat: the in-house interstitial. It shows the creative's
// banner, icon and title, freezes the game and counts 5 seconds in real time before its close
// button works; the banner and the install button open the install URL after the parental gate
// (counted as a click once it opened) and leave the ad on screen. Closing gives the game back and
// runs the show's completion once. Back acts as the close button and never reaches the screen
// under the ad.
// Thread safety: main thread only.

#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "qor/common/timer.h"
#include "qor/pim_ads/format/ads_format_base.h"

namespace Engine::UI {
class Button;
}

namespace QOR::Common {
class KeepRatio;
}

namespace QOR::Ads {
class AdAsset;
}

namespace QOR::Ads::Format {

class InterstitialsAdsFormat : public Engine::Cloneable<InterstitialsAdsFormat, AdsFormatBase> {
public:
    /// Seconds before the ad can be closed.
    static constexpr int closeTime = 5;

    /// The banner area (its object also carries the banner's image and a button).
    Engine::ObjectRef<Common::KeepRatio> bannerImage;
    Engine::ObjectRef<Engine::UI::Button> downloadBtn;
    Engine::ObjectRef<Engine::UI::Button> closeBtn;
    /// The close button's label.
    Engine::ObjectRef<Engine::UI::Text> closeText;
    /// The countdown digits.
    Engine::ObjectRef<Engine::UI::Text> closeTimeText;
    /// The mark shown once the ad can be closed.
    Engine::ObjectRef<Engine::GameObject> checkMarkCloseObj;
    /// The label's colour while closing is not yet allowed.
    Engine::Color closeTextColor{1, 1, 1, 0.45f};

    /// Shows the creative; onComplete runs when the user closes it.
    void Show(std::shared_ptr<AdAsset> asset, std::function<void()> onComplete);
    /// Closes the ad once the countdown has run out; does nothing before.
    void Callback_CloseAds();

    /// Whether the countdown has run out.
    bool IsCloseable() const { return isCloseable; }
    /// The countdown (null before the first show).
    const Common::Timer* CloseAdsTimer() const { return closeAdsTimer.value.get(); }

    void OnCloned(const Engine::CloneMap& map) override;

protected:
    bool IsInterAds() const override { return true; }

private:
    void Init();
    void OnCountdownStart();
    void OnCountdownTick(int seconds);
    void OnCountdownDone();

    std::function<void()> onInterSuccess;
    std::shared_ptr<AdAsset> asset;  // kept alive while on screen
    bool isInit = false;
    bool isCloseable = false;
    FreshOnCopy<Common::Timer> closeAdsTimer;
};

}  // namespace QOR::Ads::Format
