/*
 * Shows one icon with its link and reports displays and opened clicks to analytics. InitializeItem
 * may run before or after Start, since the link is read only when the button is clicked.
 */
#include "qor/cross_promo/item_icon_cross_promo.h"

#include "engine/io/parental_gate.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "qor/firebase/ga_manager.h"

namespace QOR::Ads::CrossPromo {

void ItemIconCrossPromo::InitializeItem(std::shared_ptr<Engine::Sprite> icon_, std::string url_) {
    if (icon) icon->SetSprite(std::move(icon_));
    url = std::move(url_);
}

// Counted only once a grown-up passed the gate and the page opened.
void ItemIconCrossPromo::OnClickIcon() {
    Engine::ParentalGate::OpenUrl(url, [](bool opened) {
        // Captures nothing from the item, so the report does not depend on the item still
        // existing.
        if (opened) FirebaseLib::FA::GAManager::Instance()->TrackClickIcons();
    });
}

void ItemIconCrossPromo::Start() {
    // Added here rather than in OnEnable, so enabling the item again does not stack a second
    // listener.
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
