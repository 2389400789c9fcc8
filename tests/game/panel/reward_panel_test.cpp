// The mission check after every completion, with the real game scene and its content (missions
// at 0, 2, 4, 7, 10, 14 and 18 completed pictures for frames 0 to 6).
#include "game/panel/reward_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/manager/firebase_manager.h"
#include "game/manager/game_manager.h"
#include "game/panel/frame_panel.h"
#include "tests/game/panel/panel_scene.h"

namespace {

using PanelTesting::PanelScene;

// Sets completed pictures and unlocked frames directly in the progress record, calls
// RenderRewardPanel as a completion would, and compares the flags in memory, the stored JSON, the
// reward panel and the analytics event. A call grants at most one frame, the lowest locked one
// whose mission is reached, so several due missions take several calls. The state has to be set
// before the call, which grants at once; visibility is mostly read after a further frame.
constexpr const char* kReward = "Canvas/RewardPanel";

class RewardPanelTest : public PanelScene {
protected:
    RewardPanel& Reward() { return *PanelOf<RewardPanel>(Const::REWARD_PANEL); }
    // Returns a copy, unlike Progress().Frames(), so a test can edit its expected flags without
    // unlocking anything in the record.
    std::vector<bool> Frames() { return Progress().Frames(); }
    // The frames unlocked in the stored progress record, as its JSON text holds them.
    static std::string StoredFrames() {
        const std::string text = Stored(Const::ITEM_STORAGE);
        const auto from = text.find("\"frames\":");
        // Cuts from the key through the closing bracket, hence the + 1. In {"a":1,"frames":[true]}
        // the key starts at 7 and the bracket is at 21, giving 15 characters: "frames":[true].
        // Without the key the whole text is returned, so a failed comparison prints what was
        // stored.
        return from == std::string::npos ? text
                                         : text.substr(from, text.find(']', from) - from + 1);
    }
};

struct MissionCase {
    const char* name;
    int sbs, hs, special;       // completed pictures by mode
    std::vector<int> unlocked;  // frames unlocked before the check
    int granted;                // frame the check unlocks, -1 for none
};

class MissionTable : public RewardPanelTest, public ::testing::WithParamInterface<MissionCase> {};

TEST_P(MissionTable, GrantsTheFirstReachedLockedFrameAndStoresIt) {
    const MissionCase& c = GetParam();
    Completed(c.sbs);
    for (int i = 0; i < c.hs; ++i) Progress().HsItems().push_back("hs_" + std::to_string(i));
    for (int i = 0; i < c.special; ++i)
        Progress().SpecialItems().push_back("sp_" + std::to_string(i));
    Unlocked(c.unlocked);
    // Taken after the setup and before the call, so the comparison also catches a frame that was
    // wrongly unlocked or locked again besides the granted one.
    std::vector<bool> expected = Frames();
    if (c.granted >= 0) expected[static_cast<std::size_t>(c.granted)] = true;

    Reward().RenderRewardPanel();
    harness.StepFrame();

    EXPECT_EQ(Frames(), expected);
    EXPECT_EQ(Shown(kReward), c.granted >= 0);
    // With no grant there is no picture or event to check, and -1 must not be used as an index
    // into the mission list below.
    if (c.granted < 0) return;
    std::string stored = "\"frames\":[";
    // The comma goes before each flag but the first. For FirstMissionReached this builds
    // "frames":[true,true,false,false,false,false,false once the loop ends, and the bracket is
    // added in the comparison.
    for (std::size_t i = 0; i < expected.size(); ++i)
        stored += std::string(i ? "," : "") + (expected[i] ? "true" : "false");
    EXPECT_EQ(StoredFrames(), stored + "]");
    const std::string sprite = Data().ListMissionSt()[c.granted]->PictureFrame().name;
    EXPECT_EQ(Reward().picture->sprite()->name(), sprite);
    EXPECT_EQ(EventCount("Mission_Frame_" + FirebaseManager::Underscored(sprite)), 1);
    EXPECT_EQ(Data().SettingStorage().IdxFrameChoosed(), 0) << "a granted frame is not chosen";
}

// CountedOverAllModes adds 0 + 1 + 1 = 2 pictures, enough for frame 1. SeveralDueLowestFirst has
// 7, which reaches the missions at 2, 4 and 7, yet frame 1 alone is granted. AGapIsFilledFirst
// grants frame 2 although later frames are already unlocked.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, MissionTable,
    ::testing::Values(MissionCase{"OneBelowTheFirstMission", 1, 0, 0, {0}, -1},
                      MissionCase{"FirstMissionReached", 2, 0, 0, {0}, 1},
                      MissionCase{"CountedOverAllModes", 0, 1, 1, {0}, 1},
                      MissionCase{"NextMissionNotYetReached", 3, 0, 0, {0, 1}, -1},
                      MissionCase{"SecondMissionReached", 4, 0, 0, {0, 1}, 2},
                      MissionCase{"SeveralDueLowestFirst", 7, 0, 0, {0}, 1},
                      MissionCase{"ReachedEarlierGrantedNow", 7, 0, 0, {0, 1, 2}, 3},
                      MissionCase{"AGapIsFilledFirst", 18, 0, 0, {0, 1, 3, 4, 5, 6}, 2},
                      MissionCase{"EverythingUnlocked", 30, 0, 0, {0, 1, 2, 3, 4, 5, 6}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardPanelTest, TwoMissionsDueAtOnceAreGrantedOnePerCompletion) {
    Completed(4);
    Unlocked({0});
    Reward().RenderRewardPanel();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Frames(), (std::vector<bool>{true, true, false, false, false, false, false}));
    Tap(std::string(kReward) + "/claimBtn");
    EXPECT_FALSE(Shown(kReward));

    // The next completion (the same picture again: nothing new is recorded) grants the other.
    Reward().RenderRewardPanel();
    EXPECT_EQ(Frames(), (std::vector<bool>{true, true, true, false, false, false, false}));
    harness.StepFrame();
    EXPECT_TRUE(Shown(kReward));

    Tap(std::string(kReward) + "/claimBtn");
    // Frames 0 to 2 are unlocked now and the next mission needs 7 pictures against 4 completed, so
    // this call must not show the panel.
    Reward().RenderRewardPanel();
    harness.StepFrame();
    EXPECT_FALSE(Shown(kReward));
}

TEST_F(RewardPanelTest, GrantedFrameShowsUnlockedInTheBuiltFramePanel) {
    GameManager::OnOpenFrame.Raise();
    harness.StepFrames(2);
    const std::string entry = "Canvas/FramePanel/scollRect/Viewport/Content/frames_1";
    // Confirms that the entry was drawn locked; otherwise its missing lock after the grant would
    // prove nothing. The frame panel stays open, so the grant has to refresh entries that are
    // already built.
    ASSERT_TRUE(Shown(entry + "/lockBtn"));
    Completed(2);
    Reward().RenderRewardPanel();
    harness.StepFrame();
    EXPECT_FALSE(Shown(entry + "/lockBtn"));
    EXPECT_TRUE(Shown(entry + "/changeBtn"));
    EXPECT_TRUE(Shown(kReward));
}

TEST_F(RewardPanelTest, PictureIsBoxedByItsName) {
    struct Box {
        int frame;
        Engine::Vector2 size;  // frames are square sprites: the box width is kept
    };
    for (const Box& box : {Box{1, {922, 922}}, Box{2, {800, 800}}}) {
        Completed(Data().ListMissionSt()[box.frame]->NumberPicture());
        Unlocked({0});
        // Frame 2's mission at 4 pictures also covers frame 1's at 2. With frame 1 still locked,
        // the call would grant that one and the box would be measured for the wrong picture.
        if (box.frame == 2) Progress().Frames()[1] = true;
        Reward().RenderRewardPanel();
        const Engine::Vector2 size =
            Engine::RectTransform::Of(Reward().picture->gameObject())->Size();
        EXPECT_EQ(size.x, box.size.x) << box.frame;
        EXPECT_EQ(size.y, box.size.y) << box.frame;
    }
}

}  // namespace
