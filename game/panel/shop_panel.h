#pragma once
// ShopPanel: three packs behind the parents' gate. A pack button remembers the pack and asks the
// question (QuestionPanel, id 16) with OnBuying as the guarded action, so a pack is recorded only
// after a correct answer. OnBuying sets the pack's flag in the progress record and saves it; no
// payment is made and nothing else reads the flags. Hides the banner while shown. It is opened as
// a screen by the navigator (OnOpenShop); this build hides both entry buttons to it.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class ShopPanel : public Engine::NeverCloned<ShopPanel> {
public:
    /// The packs; the value selects the flag of the progress record.
    enum class BuyingType { RemoveAds = 0, NormalPack = 1, Premium = 2 };

    /// The remove-ads pack (scene data).
    Engine::ObjectRef<Engine::UI::Button> removeAds;
    /// The normal pack (scene data).
    Engine::ObjectRef<Engine::UI::Button> normalPack;
    /// The premium pack (scene data).
    Engine::ObjectRef<Engine::UI::Button> premium;
    /// Leaves the shop (scene data).
    Engine::ObjectRef<Engine::UI::Button> exitBtn;

    /// Chooses the remove-ads pack and asks the question.
    void OnBuyRemoveAds();
    /// Chooses the normal pack and asks the question.
    void OnBuyNormalPack();
    /// Chooses the premium pack and asks the question.
    void OnBuyPremium();
    /// Records the chosen pack's flag and saves the progress record.
    void OnBuying();
    /// Raises GameManager::OnBack.
    void OnBack();

    /// The pack chosen last.
    BuyingType CurBuying() const { return curBuying; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Choose(BuyingType pack);

    BuyingType curBuying = BuyingType::RemoveAds;
};
