/*
 * Deals the scene's sprites out to the items under `content` and turns each sprite's name into a
 * store link. Start makes one draw per item, and InitItem keeps the name and wires the button. The
 * address is built only at click time, then handed to the parental gate.
 */
#include "qor/cross_promo/cross_promo.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/parental_gate.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

void ItemCrossPromo::InitItem(std::shared_ptr<Engine::Sprite> img) {
    // The name is read first because the move below empties `img`.
    packageName = img ? img->name() : std::string();
    if (icon) icon->SetSprite(std::move(img));
    if (buttonIcon) {
        // Clearing first keeps a repeated InitItem from opening the page twice per click.
        buttonIcon->onClick().RemoveAllListeners();
        buttonIcon->onClick().AddListener([this] { OnIconClick(); });
    }
}

std::string ItemCrossPromo::StoreUrlOf(const std::string& package) {
    std::string url = PlayStoreUrl;
    url.replace(url.find("{0}"), 3, package);
    return url;
}

void ItemCrossPromo::OnIconClick() {
    const std::string url = StoreUrlOf(packageName);
    Engine::ParentalGate::OpenUrl(url, [url, package = packageName](bool opened) {
        if (!opened) return;
        Engine::Log::Info(url);
        Engine::Log::Info(package);
    });
}

void ItemCrossPromo::OnCloned(const Engine::CloneMap& map) {
    map.Remap(buttonIcon);
    map.Remap(icon);
}

void CrossPromo::Start() {
    // With 3 distinct icons and 5 items, the fourth draw starts a new pass, so two icons appear
    // twice.
    RandomNoRepeat<std::shared_ptr<Engine::Sprite>> draw(icons);
    Engine::GameObject* row = content.Get();
    if (!row) return;
    for (int i = 0; i < row->ChildCount(); ++i) {
        if (auto* item = row->GetChild(i)->GetComponent<ItemCrossPromo>())
            item->InitItem(draw.Random());
    }
}

void CrossPromo::OnCloned(const Engine::CloneMap& map) {
    map.Remap(itemPre);
    map.Remap(content);
}
