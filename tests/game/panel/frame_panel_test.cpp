// The frame chooser with the real scene: the first build, choosing, unlocking by a rewarded video
// on the ad network stand-in (watched to the end or skipped), the mission button.
#include "game/panel/frame_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/panel/frame_item.h"
#include "game/panel/mission_panel.h"
#include "game/panel/reward_panel.h"
#include "tests/game/panel/panel_scene.h"

namespace {

using PanelTesting::PanelScene;

// Entries 0 to 2 are in view without scrolling at 16:9.
const std::string kContent = "Canvas/FramePanel/scollRect/Viewport/Content/";

// Indexes are zero-based, so Entry(2) is "Canvas/FramePanel/scollRect/Viewport/Content/frames_2",
// and tests append a child such as "/lockBtn". The spelling has to match the scene's object names,
// because Shown answers false for a path that does not exist just as it does for a hidden object.
std::string Entry(int index) {
    return kContent + "frames_" + std::to_string(index);
}

class FramePanelTest : public PanelScene {
protected:
    // The flag ends up as a fill rate of 1.0 or 0.0 for rewarded ads. The default is needed
    // because TEST_F builds the fixture without arguments; a derived fixture passes false to test
    // the case with no video.
    explicit FramePanelTest(bool rewardedFills = true) : PanelScene(rewardedFills) {}

    // Raising the event opens the panel without going through the settings panel, so these tests
    // do not depend on that route. Two frames run before a test looks at the entries.
    void OpenFrames() {
        GameManager::OnOpenFrame.Raise();
        harness.StepFrames(2);
    }
    void CloseFrames() {
        Tap("Canvas/FramePanel/exitBtn");
        harness.StepFrame();
    }
    // Reaches the entry component through the panel's singleton and dereferences it unchecked, so
    // call it after OpenFrames and with an index below EntryCount().
    FrameItem& Item(int index) { return *FramePanel::instance()->Entry(index); }
    // The sprite name of an entry's choose button.
    std::string ChooseLook(int index) {
        // The look is a sprite on the button's image, so tests compare sprite names. It does not
        // tell whether the button is shown; Shown checks that separately.
        return Item(index).changeBtn->GetComponent<Engine::UI::Image>()->sprite()->name();
    }
    int Chosen() { return Data().SettingStorage().IdxFrameChoosed(); }
    std::string FrameName(int index) { return Data().ListSquareFrameSt()[index]->Picture().name; }
    // EventCount compares whole names, so the prefix and the underscored picture name must
    // together give the exact event name. The count is cumulative within a test: still reading 1
    // after a second action proves that nothing was sent again.
    int Events(const std::string& prefix, int index) {
        return EventCount(prefix + FirebaseManager::Underscored(FrameName(index)));
    }
};

TEST_F(FramePanelTest, FirstBuildChoosesTheStoredFrameOnceAndLocksTheRest) {
    OpenFrames();
    // The loop below runs up to EntryCount(), so a panel with too few entries would leave frames
    // unchecked without this comparison with the data list.
    ASSERT_EQ(FramePanel::instance()->EntryCount(),
              static_cast<int>(Data().ListSquareFrameSt().size()));
    EXPECT_TRUE(Shown(Entry(0) + "/changeBtn"));
    EXPECT_FALSE(Shown(Entry(0) + "/lockBtn"));
    EXPECT_EQ(ChooseLook(0), "frame_chosen");
    // Starts at 1 because entry 0 is the stored choice and already unlocked. Shown looks at the
    // active state, not at scrolling, so entries outside the viewport can be checked too, whereas
    // the tests tap entries that are in view.
    for (int i = 1; i < FramePanel::instance()->EntryCount(); ++i) {
        EXPECT_TRUE(Shown(Entry(i) + "/lockBtn")) << i;
        EXPECT_TRUE(Shown(Entry(i) + "/watchAdsBtn")) << i;
        EXPECT_TRUE(Shown(Entry(i) + "/missionBtn")) << i;
        EXPECT_FALSE(Shown(Entry(i) + "/changeBtn")) << i;
        EXPECT_EQ(Item(i).frame->color(), FrameItem::kLockedColor) << i;
    }
    EXPECT_EQ(Events("Choose_Frame_", 0), 1);
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find("\"idxFrameChoosed\":0"), std::string::npos);

    // A later showing refreshes without reporting again.
    CloseFrames();
    OpenFrames();
    EXPECT_EQ(Events("Choose_Frame_", 0), 1);
}

TEST_F(FramePanelTest, ChoosingAnUnlockedFrameStoresAndMarksIt) {
    // Has to come before OpenFrames, since the entries are drawn from the progress record when the
    // panel is shown. It sets the unlock flags and leaves the chosen index at 0.
    Unlocked({0, 1, 2});
    OpenFrames();
    Tap(Entry(2) + "/changeBtn");
    EXPECT_EQ(Chosen(), 2);
    // Read while the panel is still open, so the tap itself must have saved the choice, not the
    // closing of the panel.
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find("\"idxFrameChoosed\":2"), std::string::npos);
    EXPECT_EQ(ChooseLook(2), "frame_chosen");
    EXPECT_EQ(ChooseLook(0), "frame_choosable");
    EXPECT_EQ(Events("Choose_Frame_", 2), 1);

    // The chosen frame again: nothing changes, nothing is reported.
    Tap(Entry(2) + "/changeBtn");
    EXPECT_EQ(Events("Choose_Frame_", 2), 1);

    // Reopened: frame 2 looks chosen, the other unlocked ones choosable.
    CloseFrames();
    OpenFrames();
    EXPECT_EQ(ChooseLook(2), "frame_chosen");
    EXPECT_EQ(ChooseLook(0), "frame_choosable");
    EXPECT_EQ(ChooseLook(1), "frame_choosable");
}

TEST_F(FramePanelTest, VideoWatchedToTheEndUnlocksAndChoosesTheFrame) {
    OpenFrames();
    // The video loads asynchronously. Tapping before it is ready would take the route without a
    // video, which ends in the notice panel and not in an ad.
    ASSERT_TRUE(VideoReady());
    Tap(Entry(2) + "/watchAdsBtn");
    ASSERT_TRUE(AdShown());
    EXPECT_FALSE(Progress().Frames()[2]) << "nothing is granted while the video plays";
    ASSERT_TRUE(Presenter().Complete());
    // The reward arrives some frames after the video completes, so the flag is polled for up to 5
    // seconds. The lambda yields a vector<bool> proxy, which std::function converts to bool while
    // the vector is still alive.
    ASSERT_TRUE(Until([this] { return Progress().Frames()[2]; }));
    harness.StepFrame();

    EXPECT_EQ(Chosen(), 2);
    // Flags are stored in index order: frame 0 was unlocked from the start, frame 2 is the new
    // one, and frames 1 and 3 must still be false.
    EXPECT_NE(Stored(Const::ITEM_STORAGE).find("\"frames\":[true,false,true,false,"),
              std::string::npos);
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find("\"idxFrameChoosed\":2"), std::string::npos);
    EXPECT_TRUE(Shown("Canvas/RewardPanel"));
    EXPECT_EQ(PanelOf<RewardPanel>(Const::REWARD_PANEL)->picture->sprite()->name(), FrameName(2));
    EXPECT_TRUE(Shown(Entry(2) + "/changeBtn"));
    EXPECT_EQ(ChooseLook(2), "frame_chosen");
    EXPECT_EQ(ChooseLook(0), "frame_choosable");
    EXPECT_EQ(Events("Reward_Ads_Frame_", 2), 1);
}

TEST_F(FramePanelTest, VideoSkippedUnlocksNothing) {
    OpenFrames();
    ASSERT_TRUE(VideoReady());
    Tap(Entry(2) + "/watchAdsBtn");
    ASSERT_TRUE(AdShown());
    ASSERT_TRUE(Presenter().Skip());
    ASSERT_TRUE(Until([this] { return !Presenter().CurrentFullScreen().has_value(); }));
    // That nothing happens cannot be awaited with Until, so 30 more frames give a late grant the
    // chance to show up before the checks.
    harness.StepFrames(30);
    EXPECT_FALSE(Progress().Frames()[2]);
    EXPECT_EQ(Chosen(), 0);
    EXPECT_FALSE(Shown("Canvas/RewardPanel"));
    EXPECT_TRUE(Shown(Entry(2) + "/lockBtn"));
    EXPECT_EQ(Events("Reward_Ads_Frame_", 2), 0);
}

TEST_F(FramePanelTest, MissionNotReachedTellsWhatIsMissing) {
    Completed(1);  // frame 2 needs 4
    OpenFrames();
    Tap(Entry(2) + "/missionBtn");
    harness.StepFrame();
    EXPECT_TRUE(Shown("Canvas/MissionPanel"));
    // The number is the mission's need less what is completed: 4 - 1 = 3. The text is compared
    // exactly, including the two spaces before "pictures".
    EXPECT_EQ(MissionPanel::instance()->textContent->text(),
              "You need to complete 3 more  pictures");
    EXPECT_FALSE(Progress().Frames()[2]);
    Tap("Canvas/MissionPanel/box/claim");
    EXPECT_FALSE(Shown("Canvas/MissionPanel"));
}

TEST_F(FramePanelTest, MissionReachedIsClaimedWithoutChoosing) {
    // Exactly the 4 pictures frame 2 needs, so reaching the number is enough. Frame 1 stays locked
    // in the stored flags below, which shows that the button grants its own entry and not the
    // lowest locked one.
    Completed(4);
    Unlocked({0});
    OpenFrames();
    Tap(Entry(2) + "/missionBtn");
    harness.StepFrame();
    EXPECT_TRUE(Progress().Frames()[2]);
    EXPECT_NE(Stored(Const::ITEM_STORAGE).find("\"frames\":[true,false,true,false,"),
              std::string::npos);
    EXPECT_TRUE(Shown("Canvas/RewardPanel"));
    EXPECT_EQ(Chosen(), 0);
    EXPECT_TRUE(Shown(Entry(2) + "/lockBtn")) << "redrawn at the next showing";
    CloseFrames();
    // The second showing redraws the entry from the progress record. Frame 2 then looks choosable,
    // not chosen, because claiming left the choice at 0.
    OpenFrames();
    EXPECT_FALSE(Shown(Entry(2) + "/lockBtn"));
    EXPECT_EQ(ChooseLook(2), "frame_choosable");
}

class FramePanelWithoutVideos : public FramePanelTest {
protected:
    FramePanelWithoutVideos() : FramePanelTest(/*rewardedFills=*/false) {}
};

TEST_F(FramePanelWithoutVideos, WatchButtonOpensTheNoticeInstead) {
    OpenFrames();
    // With a fill rate of 0 no video will ever become ready, so there is no condition to wait for;
    // a fixed number of frames lets the load attempts run before the tap.
    harness.StepFrames(30);
    Tap(Entry(2) + "/watchAdsBtn");
    harness.StepFrame();
    EXPECT_TRUE(Shown("Canvas/AdsInvalidPanel"));
    EXPECT_FALSE(Presenter().CurrentFullScreen().has_value());
    Tap("Canvas/AdsInvalidPanel/box/exitBtn");
    EXPECT_FALSE(Shown("Canvas/AdsInvalidPanel"));
    EXPECT_TRUE(Shown("Canvas/FramePanel"));
    EXPECT_FALSE(Progress().Frames()[2]);
}

}  // namespace
