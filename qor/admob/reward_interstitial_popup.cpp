/*
 * Runs a dialog that counts down to a video and lets the player back out of it. Instance() clones
 * the popup from a template, Setup wires the buttons, the back key and the timer, and OpenDialog
 * stores the callback, shows the dialog and starts the countdown. The callback is run in one
 * place, OnCountdownDone, which the timer calls; the buttons only close the dialog and stop the
 * timer.
 */
#include "qor/admob/reward_interstitial_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/modal_back_key.h"
#include "engine/ui/text.h"

namespace QOR::Ads {
namespace {

Engine::ObjectRef<RewardInterstitialPopup>& popupInstance() {
    static Engine::ObjectRef<RewardInterstitialPopup> popup;
    return popup;
}

void SetActive(Engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

RewardInterstitialPopup* RewardInterstitialPopup::Instance() {
    if (RewardInterstitialPopup* live = popupInstance().Get()) return live;
    RegisterTemplate();
    const Engine::GameObject* original = Engine::Resources::LoadTemplate(TemplateName);
    Engine::GameObject* object = original ? Engine::Instantiate(*original) : nullptr;
    auto* popup = object ? object->GetComponent<RewardInterstitialPopup>() : nullptr;
    if (!popup) {
        Engine::Log::Error(std::string("Missing template: ") + TemplateName);
        return nullptr;
    }
    object->SetActive(true);
    Engine::DontDestroyOnLoad(object);
    popupInstance() = popup;
    popup->Setup();
    return popup;
}

// Copies only the references to the template's parts. The timer and _onShowAds are not taken over,
// since a timer is bound to the popup it was built for; Setup gives the clone its own.
RewardInterstitialPopup::RewardInterstitialPopup(const RewardInterstitialPopup& other)
    : Cloneable(other),
      _blockArea(other._blockArea),
      _dialog(other._dialog),
      _closeBtn(other._closeBtn),
      _runAdsBtn(other._runAdsBtn),
      _runAdsText(other._runAdsText),
      _bannerTrans(other._bannerTrans) {}

RewardInterstitialPopup::~RewardInterstitialPopup() = default;

// After the copy the references still point into the original, so each one is mapped to the
// clone's counterpart. A new reference field has to be added both here and in the copy
// constructor.
void RewardInterstitialPopup::OnCloned(const Engine::CloneMap& map) {
    map.Remap(_blockArea);
    map.Remap(_dialog);
    map.Remap(_closeBtn);
    map.Remap(_runAdsBtn);
    map.Remap(_runAdsText);
    map.Remap(_bannerTrans);
}

void RewardInterstitialPopup::Setup() {
    SetActive(_blockArea.Get(), false);
    SetActive(_dialog.Get(), false);
    if (auto* canvas = GetComponent<Engine::Canvas>()) {
        canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(Engine::Camera::main());
    }
    if (auto* close = _closeBtn.Get()) {
        // Clears what the button carried before, so that one click runs the callback once even if
        // Setup runs again.
        close->onClick().RemoveAllListeners();
        close->onClick().AddListener([this] { Callback_OnClickCloseBtn(); });
    }
    if (auto* run = _runAdsBtn.Get()) {
        run->onClick().RemoveAllListeners();
        run->onClick().AddListener([this] { Callback_OnClickRunAdsBtn(); });
    }
    // While the dialog is up, back is its close button and never reaches the game under it.
    Engine::GameObject* dialog = _dialog.Get();
    if (dialog && !dialog->GetComponent<Engine::UI::ModalBackKey>()) {
        dialog->AddComponent<Engine::UI::ModalBackKey>([this] { Callback_OnClickCloseBtn(); });
    }
    timer = std::make_unique<Common::Timer>(this);
    timer->OnDone = [this] { OnCountdownDone(); };
    timer->OnTimeChange = [this](int time) { Event_OnTimeChange(time); };
}

void RewardInterstitialPopup::OpenDialog(std::function<void()> onShowAds,
                                         const std::string& bannerName) {
    _onShowAds = std::move(onShowAds);
    Open(bannerName);
    if (timer) timer->Start(CountdownSeconds, true);
}

void RewardInterstitialPopup::Open(const std::string& bannerName) {
    SetActive(_blockArea.Get(), true);
    SetActive(_dialog.Get(), true);
    if (Engine::Transform* banners = _bannerTrans.Get()) {
        Engine::GameObject* container = banners->gameObject();
        container->SetActive(true);
        for (int i = 0; i < container->ChildCount(); ++i) {
            Engine::GameObject* banner = container->GetChild(i);
            // Only children named exactly bannerName are shown; a name that matches none hides
            // them all.
            banner->SetActive(banner->Name() == bannerName);
        }
    }
    if (Engine::GameObject* dialog = _dialog.Get()) {
        Engine::Transform* transform = dialog->transform();
        // Stops a scale animation left from an earlier opening, which would otherwise compete with
        // the new one. The dialog then grows from 0.7 to 1 in 0.2 seconds, and OutBack swings
        // slightly past 1 before settling.
        Engine::Tweens::Kill(transform);
        transform->SetLocalScale({0.7f, 0.7f, 0.7f});
        Engine::Tweens::Scale(transform, 1.0f, 0.2f).SetEase(Engine::Ease::OutBack);
    }
}

void RewardInterstitialPopup::Close() {
    SetActive(_blockArea.Get(), false);
    SetActive(_dialog.Get(), false);
    if (Engine::Transform* banners = _bannerTrans.Get()) SetActive(banners->gameObject(), false);
}

void RewardInterstitialPopup::Callback_OnClickCloseBtn() {
    Close();
    if (timer) timer->Stop(false);
}

void RewardInterstitialPopup::Callback_OnClickRunAdsBtn() {
    Close();
    // This button does not call _onShowAds itself; the argument true, against false in the close
    // button's handler, is all that sets the two apart.
    if (timer) timer->Stop(true);
}

void RewardInterstitialPopup::Event_OnTimeChange(int time) {
    if (auto* text = _runAdsText.Get()) {
        text->SetText("Video starting in " + std::to_string(time) + "...");
    }
}

void RewardInterstitialPopup::OnCountdownDone() {
    // The dialog is hidden before the callback runs. Closing again after a button has already done
    // so changes nothing, as Close only switches objects off.
    Close();
    if (_onShowAds) _onShowAds();
}

}  // namespace QOR::Ads
