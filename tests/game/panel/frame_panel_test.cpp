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

// Entries 0 and 1 are in view without scrolling at 16:9; the right arrow brings 2 and 3.
const std::string kContent = "Canvas/FramePanel/scollRect/Viewport/Content/";

// Entry(2) gives "Canvas/FramePanel/scollRect/Viewport/Content/frames_2", to which callers add a
// child such as "/lockBtn". The spelling has to match the scene: Shown is false for a path that
// does not exist, so a mistyped path would let an EXPECT_FALSE check pass.
std::string Entry(int index) {
    return kContent + "frames_" + std::to_string(index);
}

// Every test gets a scene of its own from PanelScene, opens the chooser, acts on an entry by
// tapping its buttons, and then compares up to three results: the live data, the text stored in
// the preferences and the analytics events sent.
class FramePanelTest : public PanelScene {
protected:
    explicit FramePanelTest(bool rewardedFills = true) : PanelScene(rewardedFills) {}

    // Opens the chooser through its event rather than a button, then runs two frames before a test
    // looks at the entries.
    void OpenFrames() {
        GameManager::OnOpenFrame.Raise();
        harness.StepFrames(2);
    }
    void CloseFrames() {
        Tap("Canvas/FramePanel/exitBtn");
        harness.StepFrame();
    }
    // Taps a button of an entry, turning the chooser a page with its arrow first when needed.
    void TapEntry(int index, const std::string& button) {
        // The left arrow tells whether a page was already turned, as it is hidden at the very
        // start. A second call for entry 2 therefore does not turn again. One page is turned at
        // most, which reaches entries 2 and 3 but none beyond, and nothing turns back for entries
        // 0 and 1.
        if (index >= 2 && !Shown("Canvas/FramePanel/scrollLeftBtn")) {
            Tap("Canvas/FramePanel/scrollRightBtn");
        }
        Tap(Entry(index) + button);
    }
    // Both pointers are used unchecked, so the scene must be loaded and the index below
    // EntryCount().
    FrameItem& Item(int index) { return *FramePanel::instance()->Entry(index); }
    // The sprite name of an entry's choose button.
    std::string ChooseLook(int index) {
        return Item(index).changeBtn->GetComponent<Engine::UI::Image>()->sprite()->name();
    }
    // Reads the live settings; whether the choice was also written is checked separately through
    // Stored().
    int Chosen() { return Data().SettingStorage().IdxFrameChoosed(); }
    std::string FrameName(int index) { return Data().ListSquareFrameSt()[index]->Picture().name; }
    // The picture name passes through Underscored to form the event name. EventCount compares
    // whole names and counts from the start of the test, so an unchanged number means nothing new
    // was sent.
    int Events(const std::string& prefix, int index) {
        return EventCount(prefix + FirebaseManager::Underscored(FrameName(index)));
    }
};

TEST_F(FramePanelTest, FirstBuildChoosesTheStoredFrameOnceAndLocksTheRest) {
    OpenFrames();
    // Fatal on a mismatch, because FrameName and Entry use the same index for the data list and
    // for the panel's entries.
    ASSERT_EQ(FramePanel::instance()->EntryCount(),
              static_cast<int>(Data().ListSquareFrameSt().size()));
    EXPECT_TRUE(Shown(Entry(0) + "/changeBtn"));
    EXPECT_FALSE(Shown(Entry(0) + "/lockBtn"));
    EXPECT_EQ(ChooseLook(0), "frame_chosen");
    // Shown asks only whether an object is active, not whether it is scrolled into view, so all
    // the locked entries can be checked without turning a page.
    for (int i = 1; i < FramePanel::instance()->EntryCount(); ++i) {
        EXPECT_TRUE(Shown(Entry(i) + "/lockBtn")) << i;
        EXPECT_TRUE(Shown(Entry(i) + "/watchAdsBtn")) << i;
        EXPECT_TRUE(Shown(Entry(i) + "/missionBtn")) << i;
        EXPECT_FALSE(Shown(Entry(i) + "/changeBtn")) << i;
        EXPECT_EQ(Item(i).frame->color(), FrameItem::kLockedColor) << i;
    }
    // The stored frame is reported and written by the first build itself, without any tap.
    EXPECT_EQ(Events("Choose_Frame_", 0), 1);
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find("\"idxFrameChoosed\":0"), std::string::npos);

    // A later showing refreshes without reporting again.
    CloseFrames();
    OpenFrames();
    EXPECT_EQ(Events("Choose_Frame_", 0), 1);
}

TEST_F(FramePanelTest, ChoosingAnUnlockedFrameStoresAndMarksIt) {
    // Unlocked clears every flag before it sets the listed ones, so 0 has to be named to stay
    // open.
    Unlocked({0, 1, 2});
    OpenFrames();
    TapEntry(2, "/changeBtn");
    EXPECT_EQ(Chosen(), 2);
    EXPECT_NE(Stored(Const::SETTING_STORAGE).find("\"idxFrameChoosed\":2"), std::string::npos);
    EXPECT_EQ(ChooseLook(2), "frame_chosen");
    // Only one frame can look chosen: the former one changes its look at once, without reopening
    // the chooser.
    EXPECT_EQ(ChooseLook(0), "frame_choosable");
    EXPECT_EQ(Events("Choose_Frame_", 2), 1);

    // The chosen frame again: nothing changes, nothing is reported.
    TapEntry(2, "/changeBtn");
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
    // The tap must wait for a loaded video; without one the watch button opens the notice instead
    // of an ad.
    ASSERT_TRUE(VideoReady());
    TapEntry(2, "/watchAdsBtn");
    ASSERT_TRUE(AdShown());
    EXPECT_FALSE(Progress().Frames()[2]) << "nothing is granted while the video plays";
    ASSERT_TRUE(Presenter().Complete());
    // The reward may take some frames to arrive after the video ends, so the flag is polled. The
    // extra frame after it lets the panels follow.
    ASSERT_TRUE(Until([this] { return Progress().Frames()[2]; }));
    harness.StepFrame();

    EXPECT_EQ(Chosen(), 2);
    // The flags are stored in index order: frame 0, open from the start, and frame 2 are true,
    // while 1 and 3 stay false.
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
    TapEntry(2, "/watchAdsBtn");
    ASSERT_TRUE(AdShown());
    ASSERT_TRUE(Presenter().Skip());
    ASSERT_TRUE(Until([this] { return !Presenter().CurrentFullScreen().has_value(); }));
    // Thirty more frames after the ad has gone give a late reward the chance to appear before the
    // checks that nothing was granted.
    harness.StepFrames(30);
    EXPECT_FALSE(Progress().Frames()[2]);
    EXPECT_EQ(Chosen(), 0);
    EXPECT_FALSE(Shown("Canvas/RewardPanel"));
    EXPECT_TRUE(Shown(Entry(2) + "/lockBtn"));
    EXPECT_EQ(Events("Reward_Ads_Frame_", 2), 0);
}

// Seven frames do not fit the view: the right arrow turns a page (two entries at 16:9) until the
// last frame is in view, the left one turns back, and each shows only while it leads somewhere.
TEST_F(FramePanelTest, ArrowsTurnThroughEveryFrameAndHideAtTheEnds) {
    const std::string left = "Canvas/FramePanel/scrollLeftBtn";
    const std::string right = "Canvas/FramePanel/scrollRightBtn";
    OpenFrames();
    const Engine::ScrollRect* scroll = FramePanel::instance()->scollRect.Get();
    EXPECT_FALSE(Shown(left));
    int taps = 0;
    // The limit of 10 ends the loop if the arrow never hides; the count check below then fails.
    for (; Shown(right) && taps < 10; ++taps) Tap(right);
    // From entries 0 and 1 the first tap leads to 2 and 3, the second to 4 and 5, and the third
    // stops at the end with entry 6 in view.
    EXPECT_EQ(taps, 3);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    EXPECT_TRUE(Shown(left));
    for (taps = 0; Shown(left) && taps < 10; ++taps) Tap(left);
    EXPECT_EQ(taps, 3);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    EXPECT_TRUE(Shown(right));
}

TEST_F(FramePanelTest, MissionNotReachedTellsWhatIsMissing) {
    Completed(1);  // frame 2 needs 4
    OpenFrames();
    TapEntry(2, "/missionBtn");
    harness.StepFrame();
    EXPECT_TRUE(Shown("Canvas/MissionPanel"));
    // Frame 2 needs 4 pictures and 1 is completed, so 4 - 1 = 3 are missing.
    EXPECT_EQ(MissionPanel::instance()->textContent->text(),
              "You need to complete 3 more  pictures");
    EXPECT_FALSE(Progress().Frames()[2]);
    Tap("Canvas/MissionPanel/box/claim");
    EXPECT_FALSE(Shown("Canvas/MissionPanel"));
}

TEST_F(FramePanelTest, MissionReachedIsClaimedWithoutChoosing) {
    // Exactly the number frame 2 needs, so this also checks that the limit itself is enough.
    Completed(4);
    Unlocked({0});
    OpenFrames();
    TapEntry(2, "/missionBtn");
    harness.StepFrame();
    EXPECT_TRUE(Progress().Frames()[2]);
    EXPECT_NE(Stored(Const::ITEM_STORAGE).find("\"frames\":[true,false,true,false,"),
              std::string::npos);
    EXPECT_TRUE(Shown("Canvas/RewardPanel"));
    // Unlike a watched video, a claimed mission only unlocks: frame 0 stays the chosen one.
    EXPECT_EQ(Chosen(), 0);
    // Open as soon as it is claimed, and still so at the next showing.
    const auto expectOpen = [this] {
        EXPECT_FALSE(Shown(Entry(2) + "/lockBtn"));
        EXPECT_FALSE(Shown(Entry(2) + "/missionBtn"));
        EXPECT_TRUE(Shown(Entry(2) + "/changeBtn"));
        EXPECT_EQ(ChooseLook(2), "frame_choosable");
    };
    expectOpen();
    Tap("Canvas/RewardPanel/claimBtn");
    CloseFrames();
    OpenFrames();
    expectOpen();
}

class FramePanelWithoutVideos : public FramePanelTest {
protected:
    // With a rewarded fill rate of 0.0 no video ever becomes ready in these tests.
    FramePanelWithoutVideos() : FramePanelTest(/*rewardedFills=*/false) {}
};

TEST_F(FramePanelWithoutVideos, WatchButtonOpensTheNoticeInstead) {
    OpenFrames();
    // Gives the ad loads time to answer, so the tap meets a settled state without a video rather
    // than a load still under way.
    harness.StepFrames(30);
    TapEntry(2, "/watchAdsBtn");
    harness.StepFrame();
    EXPECT_TRUE(Shown("Canvas/AdsInvalidPanel"));
    EXPECT_FALSE(Presenter().CurrentFullScreen().has_value());
    Tap("Canvas/AdsInvalidPanel/box/exitBtn");
    EXPECT_FALSE(Shown("Canvas/AdsInvalidPanel"));
    EXPECT_TRUE(Shown("Canvas/FramePanel"));
    EXPECT_FALSE(Progress().Frames()[2]);
}

}  // namespace
