/*
 * Connects one icon tile to its link and to analytics. InitializeItem may run before or after
 * Start, because the click listener reads `url` only when the click comes.
 */
#include "qor/cross_promo/item_icon_cross_promo.h"

#include "engine/core/log.h"
#include "engine/io/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "qor/firebase/ga_manager.h"

namespace QOR::Ads::CrossPromo {

void ItemIconCrossPromo::InitializeItem(std::shared_ptr<Engine::Sprite> icon_, std::string url_) {
    if (icon) icon->SetSprite(std::move(icon_));
    url = std::move(url_);
}

void ItemIconCrossPromo::OnClickIcon() {
    // A link that cannot be opened is only logged; the click is still reported below.
    if (!Engine::UrlOpener::Open(url)) Engine::Log::Warning("CrossPromo: cannot open " + url);
    FirebaseLib::FA::GAManager::Instance()->TrackClickIcons();
}

void ItemIconCrossPromo::Start() {
    if (btn) btn->onClick().AddListener([this] { OnClickIcon(); });
}

void ItemIconCrossPromo::OnEnable() {
    FirebaseLib::FA::GAManager::Instance()->TrackShowIcons();
}

void ItemIconCrossPromo::OnCloned(const Engine::CloneMap& map) {
    map.Remap(icon);
    map.Remap(btn);
}

}  // namespace QOR::Ads::CrossPromo
