#pragma once
// QOR::Ads::CrossPromo::ItemIconCrossPromo: one icon of the cross-promotion strip. Its button
// opens the item's link after the parental gate; each enabling reports an icon display to
// analytics, each click whose link opened an icon click. Nothing is sent to the in-house server
// and no counter changes.
// Thread safety: main thread only.

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace Engine {
class Sprite;
namespace UI {
class Button;
class Image;
}  // namespace UI
}  // namespace Engine

namespace QOR::Ads::CrossPromo {

class ItemIconCrossPromo : public Engine::Cloneable<ItemIconCrossPromo> {
public:
    Engine::ObjectRef<Engine::UI::Image> icon;
    Engine::ObjectRef<Engine::UI::Button> btn;
    std::string url;

    /// Shows the icon and keeps the link.
    void InitializeItem(std::shared_ptr<Engine::Sprite> icon_, std::string url_);
    /// Opens the link after the parental gate, then reports the click once it opened.
    void OnClickIcon();

    void Start() override;
    void OnEnable() override;
    void OnCloned(const Engine::CloneMap& map) override;
};

}  // namespace QOR::Ads::CrossPromo
