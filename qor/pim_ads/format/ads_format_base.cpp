/*
 * Freezes the game around a full-screen ad and reports the ad's shows and clicks. PauseGame and
 * ResumeGame work as a pair through the paused flag, the saved time scale and the list of paused
 * audio sources. A tap on the store link goes through the parental gate, and TrackingClickAds
 * follows from it when the page opened. Reports go to analytics first and then to the in-house
 * server with the id of the creative.
 */
#include "qor/pim_ads/format/ads_format_base.h"

#include "engine/core/time.h"
#include "engine/io/checked_number.h"
#include "engine/io/parental_gate.h"
#include "engine/io/player_prefs.h"
#include "engine/media/audio_source.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "qor/ads/ads_log.h"
#include "qor/ads/const_value.h"
#include "qor/common/master.h"
#include "qor/firebase/ga_manager.h"
#include "qor/pim_ads/pim_ads_networking.h"

namespace QOR::Ads::Format {

using FirebaseLib::FA::GAManager;

void AdsFormatBase::Callback_OpenStore() {
    // A child's tap leaves the game only through a grown-up, and only a page that really opened
    // is a click (it also ends the in-house network's turns for good).
    Engine::ParentalGate::OpenUrl(urlGame,
                                  [self = Engine::ObjectRef<AdsFormatBase>(this)](bool opened) {
                                      // The answer may come long after the tap, when the format
                                      // can be gone. The reference is resolved only now, and
                                      // without a format no click is reported.
                                      AdsFormatBase* format = self.Get();
                                      if (opened && format)
                                          format->TrackingClickAds(format->IsInterAds());
                                  });
}

void AdsFormatBase::TrackingShowAds(bool isInterAds, const std::string& showPos) {
    if (isInterAds) {
        GAManager::Instance()->TrackShowInterAds(showPos, ConstValue::PimAds);
    } else {
        GAManager::Instance()->TrackShowRewardVideoAds(showPos, ConstValue::PimAds);
    }
    PimAdsNetworking::PostData(ConstValue::AdImpression, nullptr, adId);
    PimAdsNetworking::PostData(ConstValue::AdCount, nullptr, adId);
}

void AdsFormatBase::TrackingClickAds(bool isInterAds) {
    if (isInterAds) {
        GAManager::Instance()->TrackClickInterAds();
    } else {
        GAManager::Instance()->TrackClickVideoRewardAds();
    }
    // A missing counter reads as 0, so the first click stores 1. The addition saturates, so a
    // counter at its upper limit stays there instead of overflowing.
    Engine::PlayerPrefs::SetInt(
        ConstValue::ClickPimAdCountKey,
        Engine::SaturatingAdd(Engine::PlayerPrefs::GetInt(ConstValue::ClickPimAdCountKey, 0), 1));
    PimAdsNetworking::PostData(ConstValue::AdClick, nullptr, adId);
}

void AdsFormatBase::PauseGame() {
    // Paused already (a show started while one is up): the saved scale is the game's, keep it.
    if (isGamePaused) return;
    isGamePaused = true;
    currentTimeScale = static_cast<float>(Engine::Time::timeScale());
    Engine::Time::SetTimeScale(0);
    pausedSources.clear();
    for (Engine::AudioSource* source :
         Common::Master::FindAllObjectsOfType<Engine::AudioSource>()) {
        // A source that is not playing stays out of the list, so ResumeGame does not start a sound
        // that the game itself had paused or stopped.
        if (!source->isPlaying()) continue;
        source->Pause();
        pausedSources.emplace_back(source);
    }
}

void AdsFormatBase::ResumeGame() {
    if (!isGamePaused) return;
    // Cleared so that a second call does nothing. A game running at scale 0.5 gets 0.5 back here,
    // not 1.
    isGamePaused = false;
    Engine::Time::SetTimeScale(currentTimeScale);
    for (auto& source : pausedSources) {
        // A source may have been destroyed while the ad was up; its reference then tests false and
        // is skipped.
        if (source) source->UnPause();
    }
    pausedSources.clear();
}

Engine::Tween AdsFormatBase::TweenChangeAlphaImage(Engine::UI::Image* image, float start, float to,
                                                   float duration, bool isUsingUnscaleTime) {
    // Sets the starting alpha at once, so the fade begins from start whatever alpha the image had
    // before.
    Common::Master::ChangeAlpha(image, start);
    return Engine::Tweens::Fade(image, to, duration).SetUpdate(isUsingUnscaleTime);
}

// A clone's references still name the original's children until they are remapped to its own. The
// pause state is dropped as well: otherwise a clone of a frozen format would resume audio sources
// that it had not paused itself.
void AdsFormatBase::OnCloned(const Engine::CloneMap& map) {
    map.Remap(inforBtn);
    map.Remap(iconImage);
    map.Remap(nameText);
    pausedSources.clear();
    isGamePaused = false;
}

}  // namespace QOR::Ads::Format
