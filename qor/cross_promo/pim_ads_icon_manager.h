#pragma once
// QOR::Ads::CrossPromo::PimAdsIconManager: fills a strip with up to three icons of the in-house
// creatives (their install links), or with the scene's default icons while no creative is ready.
// It rebuilds the strip when the in-house manager reports its first ready creative, 0.1 seconds
// of real time later. The listener is removed when the strip is destroyed.
// Thread safety: main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "qor/pim_ads/pim_ads_manager.h"

namespace Engine {
class Sprite;
}

namespace QOR::Ads {
class PimAdsManager;
}

namespace QOR::Ads::CrossPromo {

class ItemIconCrossPromo;

class PimAdsIconManager : public Engine::Cloneable<PimAdsIconManager> {
public:
    /// Most in-house icons shown at once.
    static constexpr int MaxIcons = 3;

    /// The item to copy.
    Engine::ObjectRef<ItemIconCrossPromo> itemPre;
    /// Parent of the created items.
    Engine::ObjectRef<Engine::GameObject> contentIcons;
    /// Icons shown while no in-house creative is ready, and their links (index for index).
    std::vector<std::shared_ptr<Engine::Sprite>> defaultIcons;
    std::vector<std::string> defaultLink;

    /// Rebuilds the strip.
    void InitListIcons();
    /// Creates one item per default icon.
    void LoadDefault();
    /// Destroys every item now and starts an empty list.
    void Clear();
    /// The items currently created.
    std::vector<ItemIconCrossPromo*> ItemIcons() const;

    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    ItemIconCrossPromo* CreateItem(std::shared_ptr<Engine::Sprite> icon, std::string url);

    std::vector<Engine::ObjectRef<ItemIconCrossPromo>> itemIcons;
    unsigned rebuild = 0;  // changes with every InitListIcons, so a stale delayed fill does nothing
};

}  // namespace QOR::Ads::CrossPromo
