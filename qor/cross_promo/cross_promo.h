#pragma once
// CrossPromo: a row of fixed store icons (set by the scene) in random order without repeats. On
// its first frame each child of `content` that carries an ItemCrossPromo gets the next icon of
// a RandomNoRepeat pass; each icon opens the app store's page of the package named after its
// image, after the parental gate. ItemCrossPromo: one icon of the row.
// Thread safety: main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "qor/cross_promo/random_no_repeat.h"

namespace Engine {
class Sprite;
namespace UI {
class Button;
class Image;
}  // namespace UI
}  // namespace Engine

class ItemCrossPromo : public Engine::Cloneable<ItemCrossPromo> {
public:
    /// The app store's page of one app; "{0}" is the package name.
    static constexpr const char* PlayStoreUrl = "https://play.google.com/store/apps/details?id={0}";

    Engine::ObjectRef<Engine::UI::Button> buttonIcon;
    Engine::ObjectRef<Engine::UI::Image> icon;
    std::string packageName;

    /// Shows the image; the package is the image's name; the button opens its store page.
    void InitItem(std::shared_ptr<Engine::Sprite> img);
    /// Opens the store page of the package, then logs the URL and the package.
    void OnIconClick();
    /// The store page of a package.
    static std::string StoreUrlOf(const std::string& package);

    void OnCloned(const Engine::CloneMap& map) override;
};

class CrossPromo : public Engine::Cloneable<CrossPromo> {
public:
    template <class T>
    using RandomNoRepeat = CrossPromoDetail::RandomNoRepeat<T>;

    /// An item template (the row uses the children already under `content`).
    Engine::ObjectRef<ItemCrossPromo> itemPre;
    /// The container whose children are the icon items.
    Engine::ObjectRef<Engine::GameObject> content;
    /// The icons; each image's name is an app package name.
    std::vector<std::shared_ptr<Engine::Sprite>> icons;

    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;
};
