/*
 * Lays objects out from the current screen size, safe area or parent size. Each Apply computes its
 * values afresh instead of adjusting the last ones, so it can run every frame and follow a change
 * of display. SafeAreaBleed depends on SafeAreaFitter: it reads the fitter's anchors back as
 * distances and reaches out by them. An Apply that finds no parent, sprite or usable size returns
 * and leaves the object as it was.
 */
#include "game/screens/screen_fitters.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "qor/admob/ads_manager.h"

Engine::Rect SafeAreaFitter::RoomOf(bool keepClearOfBanner) {
    Engine::Rect room = Engine::Screen::safeArea();
    if (!keepClearOfBanner) return room;
    const auto band = QOR::Ads::AdsManager::ReservedBanner();
    // A banner taller than half the room is a broken answer: keep the screen usable.
    const float height = std::clamp(band.height, 0.0f, room.height / 2);
    // y counts upwards, so only a bottom band moves the origin: a room at y 0, 1000 high, with a
    // band of 100 becomes y 100, height 900. A top band just takes the height.
    if (band.bottom) room.y += height;
    room.height -= height;
    return room;
}

void SafeAreaFitter::Apply() {
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    if (width <= 0 || height <= 0) return;
    const Engine::Rect safe = Room();
    Engine::RectTransform* rect = Engine::RectTransform::Of(gameObject());
    // Anchors are fractions of the parent, so the parent has to span the whole screen. A safe area
    // from x 100, 1800 wide, on a 2000 pixel screen gives 0.05 and 0.95. The zero size and
    // position below put the edges exactly on the anchors.
    rect->SetAnchors({safe.x / width, safe.y / height},
                     {(safe.x + safe.width) / width, (safe.y + safe.height) / height});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
}

void ScreenMatchFitter::Apply() {
    auto* scaler = GetComponent<Engine::CanvasScaler>();
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    if (!scaler || width <= 0 || height <= 0) return;
    const Engine::Vector2 reference = scaler->referenceResolution();
    // Compares the two aspect ratios without dividing. Against 1920x1080, a 2400x1080 screen gives
    // 2592000 >= 2073600 and matches the height; 1440x1080 gives 1555200 and matches the width.
    const bool wider = width * reference.y >= reference.x * height;
    scaler->SetMatchWidthOrHeight(wider ? 1.0f : 0.0f);
}

void ScaledFill::Apply() {
    Engine::RectTransform* rect = Engine::RectTransform::Of(gameObject());
    Engine::RectTransform* parent = rect->parentRect();
    if (!parent) return;
    const Engine::Vector2 room = parent->Size();
    rect->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size delta is added to the parent's size. At scale 0.5 in a room
    // 1000 wide it is 1000, so the object is 2000 wide and drawn at 1000.
    rect->SetSizeDelta({room.x / m_scale - room.x, room.y / m_scale - room.y});
    rect->SetLocalScale({m_scale, m_scale, 1});
}

void CoverFill::Apply() {
    Engine::RectTransform* rect = Engine::RectTransform::Of(gameObject());
    Engine::RectTransform* parent = rect->parentRect();
    auto* image = GetComponent<Engine::UI::Image>();
    if (!parent || !image || !image->sprite()) return;
    const Engine::Rect region = image->sprite()->rect();
    const Engine::Vector2 room = parent->Size();
    if (region.width <= 0 || region.height <= 0 || room.x <= 0 || room.y <= 0) return;
    // The larger ratio leaves no gap. A 400x400 sprite in a 1000x500 room takes 2.5, becomes
    // 1000x1000 and overhangs by 250 at top and bottom.
    const float scale = std::max(room.x / region.width, room.y / region.height);
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({region.width * scale, region.height * scale});
}

void SafeAreaBleed::Apply() {
    Engine::RectTransform* rect = Engine::RectTransform::Of(gameObject());
    const SafeAreaFitter* fitter = GetComponentInParent<SafeAreaFitter>();
    if (!fitter) return;
    const auto* safe = dynamic_cast<const Engine::RectTransform*>(fitter->transform());
    Engine::RectTransform* screen = safe ? safe->parentRect() : nullptr;
    if (!screen) return;
    // The safe area's insets in the screen object's units.
    const Engine::Vector2 size = screen->Size();
    const float left = safe->anchorMin().x * size.x;
    const float right = (1 - safe->anchorMax().x) * size.x;
    const float top = (1 - safe->anchorMax().y) * size.y;
    const float bottom = m_bottom ? safe->anchorMin().y * size.y : 0;
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({left + right, top + bottom});
    // The growth is shared equally around the centred pivot, so uneven insets need a shift. With
    // left 100 and right 0 the object grows by 100, 50 to each side, and moving it by -50 puts all
    // of it on the left.
    rect->SetAnchoredPosition({(right - left) / 2, (top - bottom) / 2});
}
