// A child completes two pictures through the real executable, which meets the first mission: its
// frame is shown on the reward panel and stored; the frame chooser then offers it, choosing it is
// stored, and the picture list and the next boards (square and wide) are drawn in it: the frame
// objects name its sprite, and the screenshot's pixels are the frame's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/image.h"
#include "tests/e2e/flow_run.h"

namespace ShapePuzzle {
namespace {
using namespace Test;
using namespace Test::Paths;

struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;  // screen pixels, origin bottom-left
};

PixelBox PixelBoxOf(const std::string& rect) {
    PixelBox box;
    std::sscanf(rect.c_str(), "%d,%d,%d,%d", &box.x, &box.y, &box.w, &box.h);
    return box;
}

std::filesystem::path FrameSprite(const std::string& file) {
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    return std::filesystem::path(dir ? dir : ".") / "content" / "sprites" / "frames" / file;
}

// How far the screenshot's colour in `box` is from a frame sprite stretched over the box: the
// distance (0..255, per channel on average) between the mean colours of both over the sprite's
// opaque pixels. Means, so the scaling's sampling does not count.
double DistanceToSprite(const Engine::Image& shot, const PixelBox& box,
                        const Engine::Image& sprite) {
    double shotSum[3] = {}, spriteSum[3] = {};
    long count = 0;
    for (int row = 0; row < box.h; ++row) {
        for (int col = 0; col < box.w; ++col) {
            const int sx = col * sprite.width / box.w;
            const int sy = row * sprite.height / box.h;  // both from the top
            const std::uint8_t* s = &sprite.pixels[(sy * sprite.width + sx) * 4];
            const int px = box.x + col, py = shot.height - box.y - box.h + row;
            if (s[3] < 255 || px < 0 || py < 0 || px >= shot.width || py >= shot.height) continue;
            const std::uint8_t* p = &shot.pixels[(py * shot.width + px) * 4];
            for (int c = 0; c < 3; ++c) {
                shotSum[c] += p[c];
                spriteSum[c] += s[c];
            }
            ++count;
        }
    }
    if (count == 0) return 255;
    double distance = 0;
    for (int c = 0; c < 3; ++c) distance += std::abs(shotSum[c] - spriteSum[c]) / count;
    return distance / 3;
}

TEST_F(AppFolder, FirstMissionsFrameIsGrantedChosenAndTheNextBoardsAreDrawnInIt) {
    const std::string frame = kPlay + "/frame";
    const auto shot = folder / "board.png";
    Flow flow(folder, "frame-mission");
    flow.Tap("Canvas/homePanel/safeArea/playBtn").Tap("Canvas/mode/safeArea/leftMode");
    flow.Tap("Canvas/inBasicMode/safeArea/rightMode").Tap(kTopic + "0").Tap(kList + "0", 1);
    const int first = flow.DumpTree();
    flow.Complete("Owl", {"branch", "body", "left_wing", "right_wing", "face"});
    flow.BackToList().Tap(Header("inModeContent") + "backBtn");
    flow.Tap(kTopic + "1").Tap(kList + "1", 1);
    flow.Complete("Sun", {"rays", "sun", "cloud", "small_cloud"});
    flow.WaitFor("Canvas/RewardPanel/claimBtn");
    const int granted = flow.DumpPrefs();
    flow.Tap("Canvas/RewardPanel/claimBtn").BackToList();
    flow.Tap(Header("inModeContent") + "frameBtn");
    flow.Tap("Canvas/FramePanel/scollRect/Viewport/Content/frames_1/changeBtn");
    const int chosen = flow.DumpPrefs();
    flow.Tap("Canvas/FramePanel/exitBtn");
    const int list = flow.DumpTree();
    flow.Tap(kList + "0", 1);
    const int square = flow.DumpTree();
    flow.Do("screenshot " + shot.string());
    flow.BackThrough({"InGameContent1", "inModeContent", "topicMenu"});
    flow.Tap("Canvas/inBasicMode/safeArea/leftMode").Tap(kTopic + "0").Tap(kList + "0", 1);
    const int wide = flow.DumpTree();
    const Outcome run = flow.Run("data", "SP_ADS_HEADLESS_AUTO=complete");
    ASSERT_EQ(run.status, 0) << run.output;

    // Granted by the second picture, stored at once, not chosen.
    StoredRecords atGrant = flow.PrefsAt(granted);
    ASSERT_TRUE(atGrant.pictureParses && atGrant.settingParses);
    EXPECT_EQ(ProgressOf(atGrant.picture), (Progress{{"owl", "sun"}, {}, {}, kTwoFrames}));
    EXPECT_NE(atGrant.setting.IdxFrameChoosed(), 1);
    // Chosen in the frame chooser, stored at once.
    StoredRecords atChoice = flow.PrefsAt(chosen);
    ASSERT_TRUE(atChoice.settingParses);
    EXPECT_EQ(atChoice.setting.IdxFrameChoosed(), 1);

    EXPECT_EQ(flow.TreeAt(first).at(frame).sprite, "khung go");
    EXPECT_EQ(flow.TreeAt(list).at(kList + "0/frame").sprite, "khung rom");
    const Tree board = flow.TreeAt(square);
    EXPECT_EQ(board.at(Header("InGameContent1") + "title").text, "Moon");
    EXPECT_EQ(board.at(frame).sprite, "khung rom");
    EXPECT_EQ(flow.TreeAt(wide).at(frame).sprite, "khung ngang rom");

    // On screen: the pixels where the frame is drawn are the straw frame's, not the wood one's.
    const auto image = Engine::ImageCodec::LoadFile(shot);
    const auto straw = Engine::ImageCodec::LoadFile(FrameSprite("khung_rom.png"));
    const auto wood = Engine::ImageCodec::LoadFile(FrameSprite("khung_go.png"));
    ASSERT_TRUE(image && straw && wood);
    const PixelBox at = PixelBoxOf(board.at(frame).rect);
    const double toStraw = DistanceToSprite(*image, at, *straw);
    const double toWood = DistanceToSprite(*image, at, *wood);
    // About 7 against 27 at 480x270.
    EXPECT_LT(toStraw, 12) << "the straw frame is not where the frame is drawn";
    EXPECT_GT(toWood, toStraw + 15) << "the wood frame looks as close";

    StoredRecords stored = StoredIn(folder / "data");
    ASSERT_TRUE(stored.pictureParses && stored.settingParses);
    EXPECT_EQ(ProgressOf(stored.picture), (Progress{{"owl", "sun"}, {}, {}, kTwoFrames}));
    EXPECT_EQ(stored.setting.IdxFrameChoosed(), 1);
}

}  // namespace
}  // namespace ShapePuzzle
