#pragma once
// QOR::Ads::Format::AdsFormatBase: what the two in-house full-screen formats share: the icon
// and title of the creative on screen, its install URL, the freeze of the game while the ad is
// up (time scale 0 and the playing audio sources paused, both given back on close) and the
// impression and click reports (analytics, the "click_pim_ads_count" counter and the posts to
// the in-house server). The install URL opens only after the parental gate (a grown-up's
// answer), and a click counts only when the address really opened; a wrong or abandoned answer
// leaves the ad on screen as it was.
// Thread safety: main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace Engine {
class AudioSource;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace QOR::Ads::Format {

/// Holds state a running component owns and a clone must not take: a copy starts empty.
template <class T>
struct FreshOnCopy {
    std::unique_ptr<T> value;
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
    T* operator->() const { return value.get(); }
    explicit operator bool() const { return value != nullptr; }
};

class AdsFormatBase : public Engine::Behaviour {
public:
    /// The templates' information button; the formats leave it alone.
    Engine::ObjectRef<Engine::GameObject> inforBtn;
    /// Shows the creative's icon.
    Engine::ObjectRef<Engine::UI::Image> iconImage;
    /// Shows the creative's title.
    Engine::ObjectRef<Engine::UI::Text> nameText;

    /// Opens the install URL of the creative on screen once a grown-up passed the gate.
    void Callback_OpenStore();
    /// Reports an impression: the analytics show event, then "ad-impression" and "ad-count".
    void TrackingShowAds(bool isInterAds, const std::string& showPos);
    /// Reports a click: the analytics click event, "click_pim_ads_count" + 1, then "ad-click".
    void TrackingClickAds(bool isInterAds);
    /// Saves the time scale, sets it to 0 and pauses every playing audio source.
    void PauseGame();
    /// Restores the saved time scale and resumes the sources PauseGame paused.
    void ResumeGame();
    /// Sets the image's alpha to `start`, then fades it to `to` (real time when asked).
    static Engine::Tween TweenChangeAlphaImage(Engine::UI::Image* image, float start, float to,
                                               float duration, bool isUsingUnscaleTime);

    /// The install URL of the creative on screen.
    const std::string& UrlGame() const { return urlGame; }
    void OnCloned(const Engine::CloneMap& map) override;

protected:
    /// Whether the format is the interstitial (its clicks and shows are reported as such).
    virtual bool IsInterAds() const = 0;

    float currentTimeScale = 1;
    std::string urlGame;
    int adId = 0;  // the server's id of the creative on screen; 0 for the default creative

private:
    bool isGamePaused = false;
    std::vector<Engine::ObjectRef<Engine::AudioSource>> pausedSources;
};

}  // namespace QOR::Ads::Format
