/*
 * Builds the row of frame entries once and afterwards only restyles it. RenderData does both:
 * while `start` is true it clones and fills an entry per square frame before giving it the locked
 * or unlocked look; later passes of the same loop just revisit `frames`. OnEnable leaves the first
 * showing to Start, so the entries are not built twice. LateUpdate reads the scroll position again
 * each time, so the arrows follow a drag as well as a tap on them.
 */
#include "game/panel/frame_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_manager.h"
#include "game/panel/frame_item.h"
#include "game/panel/panel_refs.h"

void FramePanel::Awake() {
    if (!s_instance) s_instance = this;
}

void FramePanel::Start() {
    PanelRefs::Attach(exitBtn, [this] { OnBack(); });
    PanelRefs::Attach(scrollLeftBtn, [this] { ScrollPages(-1); });
    PanelRefs::Attach(scrollRightBtn, [this] { ScrollPages(1); });
    RenderData();
    RefreshArrows();
}

void FramePanel::LateUpdate() {
    RefreshArrows();
}

void FramePanel::ScrollPages(int pages) {
    Engine::ScrollRect* scroll = scollRect.Get();
    Engine::RectTransform* content = Content();
    Engine::RectTransform* viewport = scroll ? scroll->viewport() : nullptr;
    if (!content || !viewport) return;
    const float hidden = content->Size().x - viewport->Size().x;
    // Content no wider than the view has nowhere to go, and the division by `hidden` below needs a
    // positive value.
    if (hidden <= 0) return;
    // A page is as many whole entries as the view shows, at least one.
    float entry = viewport->Size().x;
    if (const auto* grid = content->GetComponent<Engine::UI::GridLayoutGroup>())
        entry = grid->cellSize().x + grid->spacing().x;
    // Whole entries only: with a view 1200 wide and entries of 553 (cell 513, spacing 40), floor
    // gives 2 and a page is 1106. With 4330 hidden, one page moves the normalized position by
    // about 0.26. A view narrower than one entry gives 0, raised to 1.
    const float page = std::max(1.0f, std::floor(viewport->Size().x / entry)) * entry;
    scroll->StopMovement();
    scroll->SetHorizontalNormalizedPosition(
        std::clamp(scroll->horizontalNormalizedPosition() + pages * page / hidden, 0.0f, 1.0f));
    RefreshArrows();
}

void FramePanel::RefreshArrows() {
    const Engine::ScrollRect* scroll = scollRect.Get();
    const Engine::RectTransform* content = Content();
    const Engine::RectTransform* viewport = scroll ? scroll->viewport() : nullptr;
    // Content must exceed the view by more than one unit, so a rounding difference in the layout
    // shows no arrows.
    const bool scrolls = content && viewport && content->Size().x > viewport->Size().x + 1;
    const float at = scrolls ? scroll->horizontalNormalizedPosition() : 0.0f;
    PanelRefs::SetShown(scrollLeftBtn, scrolls && at > 0.001f);
    PanelRefs::SetShown(scrollRightBtn, scrolls && at < 0.999f);
}

void FramePanel::OnEnable() {
    // The first showing builds in Start; later showings refresh.
    if (!start) RenderData();
}

Engine::RectTransform* FramePanel::Content() const {
    auto* scroll = scollRect.Get();
    return scroll ? scroll->content() : nullptr;
}

// Compares pointers, not contents: the list must hold the very object that the data manager hands
// out. A null mission is never listed.
bool FramePanel::ListsMission(const std::shared_ptr<const MissionSt>& mission) const {
    return mission &&
           std::find(testMission.begin(), testMission.end(), mission) != testMission.end();
}

FrameItem* FramePanel::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(frames.size())) return nullptr;
    return frames[index].Get();
}

FrameItem* FramePanel::CloneEntry(int index) {
    Engine::GameObject* original = framePb.Get();
    Engine::RectTransform* content = Content();
    if (!original || !content) {
        Engine::Log::Error("FramePanel: no entry template or scroll content");
        return nullptr;
    }
    Engine::GameObject* copy = Engine::Instantiate(*original, content->gameObject());
    copy->SetName("frames_" + std::to_string(index));
    copy->SetActive(true);
    return copy->GetComponent<FrameItem>();
}

void FramePanel::RenderData() {
    DataManager* data = DataManager::instance();
    if (!data) return;
    const auto& squareFrames = data->ListSquareFrameSt();
    const auto& missions = data->ListMissionSt();
    const std::vector<bool>& unlocked = data->LocalStorage().Frames();
    const int chosen = data->SettingStorage().IdxFrameChoosed();
    for (int index = 0; index < static_cast<int>(squareFrames.size()); ++index) {
        if (start) {
            FrameItem* entry = CloneEntry(index);
            if (!entry) break;
            const ContentSprite& sprite = squareFrames[index]->Picture();
            // Frames and missions pair up by index. With 12 frames and 10 missions, frames 10 and
            // 11 get a null mission, which ListsMission rejects.
            entry->AssignItem(
                Engine::SpriteRegistry::Get(sprite.name), index,
                index < static_cast<int>(missions.size()) ? missions[index] : nullptr);
            frames.emplace_back(entry);
        }
        FrameItem* entry = Entry(index);
        if (!entry) continue;
        // A frame beyond the end of the stored flags counts as locked, and a locked frame is not
        // marked chosen even when its index is the stored choice.
        if (index < static_cast<int>(unlocked.size()) && unlocked[index]) {
            entry->UnLockedItem();
            if (index != chosen) continue;
            if (start) {
                entry->OnChooseFrame();
            } else {
                entry->ShowChosen(true);
            }
        } else {
            entry->LockedItem();
        }
    }
    start = false;
}

void FramePanel::OnBack() {
    GameManager::OnBack.Raise();
}
