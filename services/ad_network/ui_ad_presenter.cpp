#include "services/ad_network/ui_ad_presenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/frame_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/io/parental_gate.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_back_key.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

// The UI's widgets are named unqualified: they live in Engine or in Engine::UI.
namespace Engine::UI {}

namespace Services::Ads {
namespace {

using namespace Engine;
using namespace Engine::UI;

constexpr const char* kHookKey = "services.ads.overlay";

// The safe area in fractions of the screen, as anchors: off notches and the home bar.
Rect SafeAnchors() {
    // At least 1, so a screen that reports no size does not cause a division by zero below.
    const float width = static_cast<float>(std::max(1, Screen::width()));
    const float height = static_cast<float>(std::max(1, Screen::height()));
    const Rect safe = Screen::safeArea();
    // For example, a 1000 x 2000 screen with a safe area 1800 high starting at y 100 gives y 0.05
    // and height 0.9.
    return {safe.x / width, safe.y / height, safe.width / width, safe.height / height};
}

// On each axis, callers either spread the anchors and pass size 0 to fill that share of the
// parent, or pass equal anchors and a size in pixels.
GameObject* Element(const std::string& name, GameObject* parent, Vector2 anchorMin,
                    Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 position = {0, 0}) {
    GameObject* object = GameObject::Create(name, parent);
    RectTransform* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return object;
}

// A text filling its parent.
void Label(GameObject* parent, const std::string& name, const std::string& text, int size,
           Color colour) {
    GameObject* object = Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    auto* label = object->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(colour);
    label->SetAlignment(TextAlignment::Center);
    label->SetVerticalAlignment(VerticalAlignment::Middle);
    // The text covers its parent, so it must not take the clicks meant for a button there.
    label->SetRaycastTarget(false);
}

void Solid(GameObject* object, Color colour) {
    object->AddComponent<Image>()->SetColor(colour);
}

void OnClick(GameObject* object, std::function<void()> action) {
    object->AddComponent<Button>()->onClick().AddListener(std::move(action));
}

// A tap on a creative leaves the game only through the app's parental gate; the SDK counts the
// click once the advertiser's page has really opened.
void OnCreativeTap(GameObject* object, std::string url, std::shared_ptr<AdOverlaySession> session) {
    OnClick(object, [url = std::move(url), session] {
        ParentalGate::OpenUrl(url, [session](bool opened) {
            if (opened) session->Click();
        });
    });
}

std::string CountdownText(int secondsLeft) {
    return "Reward in " + std::to_string(secondsLeft) + " s";
}

}  // namespace

// State of the full-screen ad on screen. The object and countdown pointers refer to scene objects
// and do not own them; countdown stays null unless the ad is rewarded, which is how RunCountdown
// knows to leave it alone.
struct UiAdPresenter::FullScreen {
    FullScreenPresentation ad;
    std::shared_ptr<AdOverlaySession> session;
    GameObject* object = nullptr;
    Text* countdown = nullptr;
    double shownAt = 0;
    bool rewardGranted = false;
};

UiAdPresenter::UiAdPresenter() : m_alive(std::make_shared<bool>(true)) {
    // The hook holds a bare this, so the destructor has to remove it.
    Engine::FrameHooks::Set(kHookKey, Engine::FramePhase::Network, [this] { Update(); });
}

UiAdPresenter::~UiAdPresenter() {
    *m_alive = false;
    // Removed before the overlay goes, so no later frame calls Update on a destroyed presenter.
    // Commands still queued are dropped unrun.
    Engine::FrameHooks::Remove(std::string_view(kHookKey));
    Engine::DestroyImmediate(GameObject::Find(kRootName));
}

void UiAdPresenter::Queue(std::function<void()> command) {
    std::lock_guard lock(m_mutex);
    m_commands.push_back(std::move(command));
}

void UiAdPresenter::ShowBanner(const BannerPresentation& banner,
                               std::shared_ptr<AdOverlaySession> session) {
    // Captured by value, since the caller's banner may be gone when the command runs; the copied
    // pointer keeps the session alive until then.
    Queue([this, banner, session] { BuildBanner(banner, session); });
}

void UiAdPresenter::HideBanner(int bannerId) {
    Queue([this, bannerId] { RemoveBanner(bannerId); });
}

void UiAdPresenter::ShowFullScreen(const FullScreenPresentation& ad,
                                   std::shared_ptr<AdOverlaySession> session) {
    Queue([this, ad, session] { BuildFullScreen(ad, session); });
}

void UiAdPresenter::Update() {
    std::vector<std::function<void()>> commands;
    {
        std::lock_guard lock(m_mutex);
        // Taken out under the lock but run without it, so a session called by a command can show
        // or hide ads again. Those calls land in the emptied queue and wait for the next Update.
        commands.swap(m_commands);
    }
    for (auto& command : commands) command();
    RunCountdown();
}

GameObject* UiAdPresenter::Root() {
    // Looked up by name on each call and created when absent, so banners and full-screen ads share
    // one canvas.
    if (GameObject* root = GameObject::Find(kRootName)) return root;
    GameObject* root = GameObject::Create(kRootName);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(kSortingOrder);
    // One canvas unit per screen pixel: the SDK gives banner sizes in pixels.
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(1);
    Engine::DontDestroyOnLoad(root);
    return root;
}

void UiAdPresenter::BuildBanner(const BannerPresentation& banner,
                                std::shared_ptr<AdOverlaySession> session) {
    RemoveBanner(banner.bannerId);
    const bool top = banner.position == AdPosition::Top;
    // A banner keeps to the safe area, off notches and the home bar, as a device's ads do.
    const Rect safe = SafeAnchors();
    const float left = safe.x, right = safe.x + safe.width;
    const float edge = top ? safe.y + safe.height : safe.y;
    const float middle = (left + right) / 2;
    const bool fullWidth = banner.size.fullWidth;
    GameObject* object = Element("Banner_" + std::to_string(banner.bannerId), Root(),
                                 {fullWidth ? left : middle, edge},
                                 {fullWidth ? right : middle, edge}, {0.5f, top ? 1.0f : 0.0f},
                                 {fullWidth ? 0.0f : static_cast<float>(banner.widthPx),
                                  static_cast<float>(banner.heightPx)});
    Solid(object, Color(0.93f, 0.95f, 1.0f));
    OnCreativeTap(object, banner.clickUrl, session);
    std::string text = banner.testAd ? "Test Ad" : "Ad";
    if (banner.childDirected) text += " - child-directed";
    Label(object, "Label", text, std::max(10, banner.heightPx / 2), Color(0.2f, 0.2f, 0.3f));
}

void UiAdPresenter::RemoveBanner(int bannerId) {
    // Uses Find rather than Root, so hiding a banner never creates an empty overlay. An unknown id
    // does nothing.
    GameObject* root = GameObject::Find(kRootName);
    if (!root) return;
    GameObject* banner = root->FindChild("Banner_" + std::to_string(bannerId));
    if (!banner) return;
    // The object outlives this call, so it gives up its name now; otherwise a lookup by id could
    // still find the old banner after BuildBanner has made the new one.
    banner->SetName("Banner (hidden)");
    Engine::Destroy(banner);
}

void UiAdPresenter::BuildFullScreen(const FullScreenPresentation& ad,
                                    std::shared_ptr<AdOverlaySession> session) {
    // A new ad replaces one still on screen, which counts as closed.
    if (m_fullScreen) {
        m_fullScreen->session->Close();
        CloseFullScreen();
    }
    m_fullScreen = std::make_unique<FullScreen>();
    FullScreen& shown = *m_fullScreen;
    shown.ad = ad;
    shown.session = session;
    shown.shownAt = Engine::Time::unscaledTime();
    // The dark backdrop takes every pointer event, so the game below cannot be touched.
    shown.object = Element("FullScreen", Root(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    Solid(shown.object, Color(0.05f, 0.05f, 0.1f, 0.92f));

    GameObject* creative =
        Element("Creative", shown.object, {0.15f, 0.25f}, {0.85f, 0.8f}, {0.5f, 0.5f}, {0, 0});
    Solid(creative, Color(0.98f, 0.85f, 0.3f));
    OnCreativeTap(creative, ad.clickUrl, session);
    Label(creative, "Title", ad.title, 48, Color(0.15f, 0.1f, 0.05f));

    GameObject* state =
        Element("ChildDirectedBox", shown.object, {0, 0}, {1, 0.1f}, {0.5f, 0}, {0, 0});
    Label(state, "ChildDirected",
          ad.childDirected ? "Child-directed ads: on" : "Child-directed ads: off", 28,
          Color(1, 1, 1));

    if (ad.format == AdFormat::Rewarded) {
        GameObject* box =
            Element("CountdownBox", shown.object, {0, 0.1f}, {1, 0.22f}, {0.5f, 0}, {0, 0});
        Label(box, "Countdown", CountdownText(ad.rewardCountdownSeconds), 36, Color(1, 1, 1));
        shown.countdown = box->FindChild("Countdown")->GetComponent<Text>();
    }

    // The close button keeps to the safe area's corner, so a notch never hides the way out.
    const Rect safe = SafeAnchors();
    const Vector2 corner{safe.x + safe.width, safe.y + safe.height};
    GameObject* close =
        Element("CloseButton", shown.object, corner, corner, {1, 1}, {96, 96}, {-24, -24});
    Solid(close, Color(0.9f, 0.9f, 0.9f));
    std::weak_ptr<bool> alive = m_alive;
    const auto closeAd = [this, alive, session] {
        if (alive.expired() || !m_fullScreen || m_fullScreen->session != session) return;
        session->Close();
        CloseFullScreen();
    };
    OnClick(close, closeAd);
    Label(close, "Label", "X", 48, Color(0.1f, 0.1f, 0.1f));
    // Back goes to the ad, never to the game under it, and does what its close button does.
    shown.object->AddComponent<ModalBackKey>(closeAd);
}

void UiAdPresenter::CloseFullScreen() {
    if (!m_fullScreen) return;
    // Destroyed at the end of the frame (the close button's click may still be on the stack),
    // renamed at once so a next ad can take the name.
    m_fullScreen->object->SetName("FullScreen (closed)");
    Engine::Destroy(m_fullScreen->object);
    // Also stops RunCountdown from touching the countdown text, which goes away with the object.
    m_fullScreen.reset();
}

void UiAdPresenter::RunCountdown() {
    if (!m_fullScreen || !m_fullScreen->countdown || m_fullScreen->rewardGranted) return;
    FullScreen& shown = *m_fullScreen;
    const double left =
        shown.ad.rewardCountdownSeconds - (Engine::Time::unscaledTime() - shown.shownAt);
    if (left > 0) {
        // Rounded up, so the last second reads 1 and not 0: a 5 s countdown begun at 10.0 has 2.7
        // s left at 12.3 and shows 3.
        shown.countdown->SetText(CountdownText(static_cast<int>(std::ceil(left))));
        return;
    }
    // Set before the session is called, so later frames return early and the reward is granted
    // once. The ad stays up until it is closed or replaced.
    shown.rewardGranted = true;
    shown.countdown->SetText("Reward earned");
    shown.session->GrantReward();
}

}  // namespace Services::Ads
