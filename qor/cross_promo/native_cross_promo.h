#pragma once
// QOR::Ads::CrossPromo::NativeCrossPromo: one tile with the banner of the first in-house
// creative and its install link (the scene's link until a creative is ready). Each enabling,
// and the first ready creative, report a native display to analytics; a click opens the link after
// the parental gate and, once it opened, posts "ad-click" to the in-house server and reports a
// native click.
// Thread safety: main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "qor/pim_ads/pim_ads_manager.h"

namespace Engine::UI {
class Button;
class Image;
}  // namespace Engine::UI

namespace QOR::Ads {
class PimAdsManager;
}

namespace QOR::Ads::CrossPromo {

class NativeCrossPromo : public Engine::Cloneable<NativeCrossPromo> {
public:
    /// Shows a banner.
    Engine::ObjectRef<Engine::UI::Image> icon;
    Engine::ObjectRef<Engine::UI::Button> btn;
    /// The link used until a creative is ready.
    std::string url;
    /// The server's id of the creative the tile shows; 0 before one is ready.
    int adId = 0;

    /// Reports the display; with a ready creative, shows the first one's banner and link.
    void InitNativeAds();
    /// Opens the link after the parental gate; once it opened, posts "ad-click" and reports.
    void OnClickIcon();

    void Start() override;
    void OnEnable() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
};

}  // namespace QOR::Ads::CrossPromo
