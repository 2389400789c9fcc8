#pragma once
// The one way the panels offer a rewarded video: with none available the ads-not-available notice
// opens instead; otherwise the reward runs only when the ads front reports the video watched to
// the end (never when it is closed early or fails), and only while its component still lives.
// Thread safety: main thread only.
#include "engine/core/object.h"
#include "game/manager/const.h"
#include "game/panel/panel_refs.h"
#include "qor/admob/ads_manager.h"

namespace RewardVideo {

/// Shows a rewarded video whose reward is `(component->*reward)()`, or the notice.
template <class C>
void Offer(C* component, void (C::*reward)()) {
    auto& ads = QOR::Ads::AdsManager::Instance();
    if (!ads.HasRewardVideo()) {
        PanelRefs::OpenPanel(Const::ADS_INVALID_PANEL);
        return;
    }
    ads.ShowRewardVideo(
        [self = Engine::ObjectRef<C>(component), reward] {
            if (C* live = self.Get()) (live->*reward)();
        },
        nullptr);
}

}  // namespace RewardVideo
