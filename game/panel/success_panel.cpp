/*
 * Presents a finished picture and then moves on, either to the following picture or back to the
 * list. AssignItem sets the sprite before it activates the object, and the activation is what
 * starts the effects in OnEnable. Each way out has two steps: a handler that may put an
 * interstitial first, and a navigation step that runs at once when no ad is ready or else from the
 * ad's callback. The list and the navigator are looked up when that second step runs, not stored.
 */
#include "game/panel/success_panel.h"

#include "engine/ui/sprite.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "game/manager/sound_manager.h"
#include "game/panel/panel_refs.h"
#include "game/screens/in_mode_content.h"
#include "game/screens/topic_menu_content.h"
#include "qor/admob/ads_manager.h"

// A missing sprite arrives as an empty name and gets the general 922 by 700 box.
Engine::Vector2 SuccessPanel::BoxFor(const std::string& spriteName) {
    if (spriteName == "khung day leo" || spriteName == "khung hoa") return {800, 777};
    return {922, 700};
}

void SuccessPanel::Start() {
    PanelRefs::Attach(backBtn, [this] { OnBack(); });
    PanelRefs::Attach(nextBtn, [this] { OnNextLevel(); });
}

void SuccessPanel::OnEnable() {
    // Calm motion: the picture is shown without the confetti's flight and the stars' burst.
    if (!GameManager::ReducedMotion()) {
        if (auto* p = confetti.Get()) p->Play();
        if (auto* p = sparkerRainbow.Get()) p->Play();
    }
    QOR::Ads::AdsManager::Instance().HideBanner();
}

void SuccessPanel::OnDestroy() {
    if (auto* b = backBtn.Get()) b->onClick().RemoveAllListeners();
    if (auto* b = nextBtn.Get()) b->onClick().RemoveAllListeners();
    QOR::Ads::AdsManager::Instance().ShowBanner();
}

void SuccessPanel::AssignItem(const Engine::UI::Image* item) {
    Engine::UI::Image* image = picture.Get();
    if (image) {
        auto sprite = item ? item->sprite() : nullptr;
        // The name has to be read here, because the next line moves the sprite pointer away.
        const Engine::Vector2 box = BoxFor(sprite ? sprite->name() : std::string());
        image->SetSprite(std::move(sprite));
        PanelRefs::ScaleImage(image, box.x, box.y);
    }
    gameObject()->SetAsLastSibling();
    gameObject()->SetActive(true);
}

void SuccessPanel::EnableNextBtn(bool state) {
    PanelRefs::SetShown(nextBtn, state);
}

void SuccessPanel::OnNextLevel() {
    auto& ads = QOR::Ads::AdsManager::Instance();
    if (!ads.HasInters()) {
        GoToNextLevel();
        return;
    }
    // The panel may be gone by the time the ad closes, so the callback holds an ObjectRef and
    // checks it instead of capturing a bare this. The analytics event does not depend on the
    // panel.
    ads.ShowInterstitial([self = Engine::ObjectRef<SuccessPanel>(this)](bool) {
        if (FirebaseManager* analytics = FirebaseManager::Instance())
            analytics->ShowInter("NextLevel");
        if (SuccessPanel* panel = self.Get()) panel->GoToNextLevel();
    });
}

void SuccessPanel::GoToNextLevel() {
    InModeContent* list = InModeContent::instance();
    if (list) {
        list->gameObject()->SetActive(true);
        list->GetNextLevel();
    }
    gameObject()->SetActive(false);
}

void SuccessPanel::OnBack() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SFXType::Touch);
    gameObject()->SetActive(false);
    auto& ads = QOR::Ads::AdsManager::Instance();
    if (!ads.HasInters()) {
        ReturnToList();
        return;
    }
    // ReturnToList is static, so this callback needs nothing from the panel.
    ads.ShowInterstitial([](bool) { ReturnToList(); });
}

void SuccessPanel::ReturnToList() {
    InModeContent* list = InModeContent::instance();
    GUIManager* navigator = GUIManager::instance();
    if (!list || !navigator) return;
    Engine::GameObject* current = navigator->Current();
    // The list is reopened only while the navigator's current screen carries its name, so a late
    // ad callback does not replace another screen.
    if (!current || current->Name() != list->gameObject()->Name()) return;
    TopicMenuContent* topics = TopicMenuContent::instance();
    navigator->ChangeModeScreen(topics ? topics->gameObject() : nullptr, list->gameObject());
    list->gameObject()->SetActive(true);
}
