/*
 * Applies the device and ad-mediation settings at creation, then keeps the grown-ups' switches and
 * sizes images. Awake loads the switches without an event, while later changes through SetCorner
 * raise one. ScaleImage relies on the static FitImage and adds only the remembered ratio.
 */
#include "game/manager/game_manager.h"

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "qor/admob/ads_admob.h"
#include "services/ad_network/ad_network_sdk.h"

void GameManager::Awake() {
    if (!s_ins) s_ins = this;
    // A second instance keeps the first in Ins but still applies the device options.
    Engine::Time::SetTargetFrameRate(120);
    Engine::Screen::SetSleepTimeout(Engine::Screen::NeverSleep);
    if (auto* sdk = QOR::Ads::AdsAdmob::sdkSlot.Get()) {
        sdk->SetMediationMetaData(kMediatedNetwork, "is_deviceid_optout", "true");
        sdk->SetMediationMetaData(kMediatedNetwork, "is_child_directed", "true");
    }
    m_corner = CornerSettings::Load();
    Engine::Screen::SetHoldFullScreen(m_corner.childLock);
}

void GameManager::SetCorner(const CornerSettings& corner) {
    m_corner = corner;
    Engine::Screen::SetHoldFullScreen(m_corner.childLock);
    // The switches are stored before the event, so a handler that asks Corner() already gets the
    // new ones.
    OnCornerChanged.Raise(m_corner);
}

CornerSettings GameManager::CurrentCorner() {
    const GameManager* game = Ins();
    return game ? game->Corner() : CornerSettings{};
}

float GameManager::FitImage(Engine::UI::Image* item, float width, float height) {
    if (!item) return 0.0f;
    Engine::RectTransform* rect = item->rectTransform();
    const Engine::Vector2 size = rect->Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return 0.0f;
    float fitRatio = 0.0f;
    Engine::Vector2 result;
    // A 100 x 200 image in a 300 x 300 box has ratio 2 and becomes 150 x 300. The longer side is
    // divided by the shorter, so a success returns at least 1 and 0 can stand for failure.
    if (size.y > size.x) {
        fitRatio = size.y / size.x;
        result = {height / fitRatio, height};
    } else {
        fitRatio = size.x / size.y;
        result = {width, width / fitRatio};
    }
    rect->SetSizeWithCurrentAnchors(0, result.x);
    rect->SetSizeWithCurrentAnchors(1, result.y);
    return fitRatio;
}

void GameManager::ScaleImage(Engine::UI::Image* item, float width, float height) {
    // A failed fit returns 0 and leaves the earlier ratio in place.
    if (const float fitted = FitImage(item, width, height); fitted > 0.0f) ratio = fitted;
}
