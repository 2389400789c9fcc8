#pragma once
// FramePanel: the frame chooser, one FrameItem per square frame in frame-index order under the
// scroll view's content. The first showing clones the entries from the template and marks the
// stored chosen frame with a full OnChooseFrame (stored again, reported once); each later
// showing refreshes the looks from the stored lock states and chosen frame without cloning.
// Its exit button raises GameManager::OnBack; the navigator shows it as a screen (OnOpenFrame).
// Two arrows beside the scroll view turn it a page of whole entries at a time, each shown only
// while there is more to see on its side, so a child finds every frame at any aspect.
// Thread safety: main thread only.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/content/mission_st.h"

class FrameItem;

class FramePanel : public Engine::NeverCloned<FramePanel> {
public:
    /// Not used by the logic (scene data).
    Engine::ObjectRef<Engine::UI::Text> title;
    /// Leaves the panel (scene data).
    Engine::ObjectRef<Engine::UI::Button> exitBtn;
    /// The entry to clone, an inactive object (scene data).
    Engine::ObjectRef<Engine::GameObject> framePb;
    /// The scroll view whose content holds the entries (scene data).
    Engine::ObjectRef<Engine::ScrollRect> scollRect;
    /// Missions whose locked frames offer a mission button (scene data).
    std::vector<std::shared_ptr<const MissionSt>> testMission;
    /// Turn the scroll view a page to the left or to the right (scene data).
    Engine::ObjectRef<Engine::UI::Button> scrollLeftBtn;
    Engine::ObjectRef<Engine::UI::Button> scrollRightBtn;

    /// The first FramePanel created (absent once it is destroyed).
    static FramePanel* instance() { return s_instance.Get(); }

    /// Builds the entries (first showing) or refreshes them.
    void RenderData();
    /// Raises GameManager::OnBack.
    void OnBack();
    /// Turns the scroll view by `pages` pages of whole entries (negative: to the left).
    void ScrollPages(int pages);

    /// True until the first build has finished.
    bool Start1() const { return start; }
    /// Sets the first-build flag.
    void SetStart1(bool value) { start = value; }
    /// The scroll view's content.
    Engine::RectTransform* Content() const;
    /// Missions whose frames offer a mission button.
    const std::vector<std::shared_ptr<const MissionSt>>& TestMission() const { return testMission; }
    /// Whether `mission` is one of them.
    bool ListsMission(const std::shared_ptr<const MissionSt>& mission) const;
    /// The entry of a frame index, or null.
    FrameItem* Entry(int index) const;
    /// Number of entries built.
    int EntryCount() const { return static_cast<int>(frames.size()); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    static inline Engine::ObjectRef<FramePanel> s_instance;

    FrameItem* CloneEntry(int index);
    // Shows each arrow only while entries lie beyond the view on its side.
    void RefreshArrows();

    std::vector<Engine::ObjectRef<FrameItem>> frames;
    bool start = true;
};
