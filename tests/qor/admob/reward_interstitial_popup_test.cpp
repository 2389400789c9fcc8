/*
 * Opens the popup that announces a rewarded interstitial and follows it to one of its two ends:
 * the ad callback runs, or the player closes the dialog. `OpenDialog` takes the callback and the
 * name of a banner picture, then counts down five real seconds, and the tests read captions and
 * visibility from the popup's own objects. The popup is a single persistent instance, so opening
 * it again reuses the same object and has to replace the earlier countdown.
 */
#include "qor/admob/reward_interstitial_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_harness.h"

namespace {

using namespace Engine;
using QOR::Ads::RewardInterstitialPopup;

constexpr const char* kRoot = "Reward inter popup";

// A test steps `harness` to move time and counts ad callbacks in `adsShown`.
class RewardInterstitialPopupTest : public ::testing::Test {
protected:
    RewardInterstitialPopupTest() {
        // Tweens are installed before the popup is made, because its dialog scales in with one.
        Tweens::Install();
        popup = RewardInterstitialPopup::Instance();
    }
    ~RewardInterstitialPopupTest() override {
        // One test freezes the game clock, so the scale is restored here even when an assertion
        // ends that test early.
        Time::SetTimeScale(1);
        Tweens::Uninstall();
    }

    std::string Caption() const { return popup->_runAdsText.Get()->text(); }
    bool DialogShown() const { return popup->_dialog.Get()->ActiveInHierarchy(); }
    // Names of the banner pictures on screen.
    std::vector<std::string> ShownBanners() const {
        // Looks at direct children that are active in the hierarchy, so a hidden dialog yields an
        // empty list whatever picture was chosen.
        std::vector<std::string> names;
        GameObject* banners = popup->_bannerTrans.Get()->gameObject();
        for (int i = 0; i < banners->ChildCount(); ++i) {
            if (banners->GetChild(i)->ActiveInHierarchy()) {
                names.push_back(banners->GetChild(i)->Name());
            }
        }
        return names;
    }
    // Steps one real second at a time, noting the caption after each.
    std::vector<std::string> CaptionsOverSeconds(int seconds) {
        std::vector<std::string> captions;
        for (int i = 0; i < seconds; ++i) {
            harness.StepSeconds(1);
            captions.push_back(Caption());
        }
        return captions;
    }

    // As a member it is constructed before the constructor body runs, so the engine is there when
    // `Instance` builds the popup.
    UiHarness harness;
    RewardInterstitialPopup* popup = nullptr;
    int adsShown = 0;
};

TEST_F(RewardInterstitialPopupTest, IsMadeOnceFromItsTemplateHiddenAndKeptAcrossScenes) {
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameObject()->Name(), kRoot);
    EXPECT_FALSE(DialogShown());
    EXPECT_FALSE(popup->_blockArea.Get()->ActiveInHierarchy());
    SceneManager::Register("Other", [] {});
    SceneManager::LoadScene("Other");
    harness.StepFrames(2);
    EXPECT_EQ(RewardInterstitialPopup::Instance(), popup);
    EXPECT_NE(harness.Find(kRoot), nullptr);
}

TEST_F(RewardInterstitialPopupTest, CountsDownFiveRealSecondsThenShowsTheAdOnce) {
    // With the game clock frozen, the countdown and captions can only advance on real time.
    Time::SetTimeScale(0);
    popup->OpenDialog([&] { ++adsShown; }, "unlock");
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(popup->_blockArea.Get()->ActiveInHierarchy());
    EXPECT_EQ(ShownBanners(), std::vector<std::string>{"unlock"});
    EXPECT_EQ(Caption(), "Video starting in 5...");
    // The starting size of the pop-in, read before any frame has moved the tween.
    EXPECT_FLOAT_EQ(popup->_dialog.Get()->transform()->localScale().x, 0.7f);

    // The caption changes on each full second, and "0..." coincides with the ad callback and the
    // closing of the dialog.
    const std::vector<std::string> expected = {"Video starting in 4...", "Video starting in 3...",
                                               "Video starting in 2...", "Video starting in 1...",
                                               "Video starting in 0..."};
    EXPECT_EQ(CaptionsOverSeconds(5), expected);
    EXPECT_EQ(adsShown, 1);
    EXPECT_FALSE(DialogShown());
    // Longer than a whole countdown, so a second callback would be caught.
    harness.StepSeconds(6);
    EXPECT_EQ(adsShown, 1);
}

TEST_F(RewardInterstitialPopupTest, DialogPopsInWithItsTween) {
    popup->OpenDialog([&] { ++adsShown; }, "unlock");
    harness.StepSeconds(0.3);
    EXPECT_NEAR(popup->_dialog.Get()->transform()->localScale().x, 1.0f, 1e-4);
}

// The back key is the close button while the dialog is up, and the game under it hears nothing.
TEST_F(RewardInterstitialPopupTest, ButtonsPressedDuringTheCountdown) {
    struct Case {
        const char* name;
        const char* button;  // null: the back key
        int adsAfterPress;
    };
    const Case cases[] = {
        {"close", "Reward inter popup/Dialog/CloseBtn", 0},
        {"run", "Reward inter popup/Dialog/RunAdsBtn", 1},
        {"back", nullptr, 0},
    };
    int gameBacks = 0;
    const auto listener = Input::back.Subscribe([&] { ++gameBacks; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adsShown = 0;
        popup->OpenDialog([&] { ++adsShown; }, "watch_video");
        // The caption drops to 3 at two seconds and to 2 at three, so half a second is left for
        // the tap.
        harness.StepSeconds(2.5);  // a tap takes two frames: the caption still says 3
        ASSERT_EQ(Caption(), "Video starting in 3...");
        if (c.button) {
            ASSERT_TRUE(harness.Tap(c.button));
        } else {
            harness.Back();
        }
        EXPECT_EQ(adsShown, c.adsAfterPress);
        EXPECT_FALSE(DialogShown());
        EXPECT_EQ(Caption(), "Video starting in 3...");
        // Runs past the 2.5 seconds that were left. A countdown still alive would call back late
        // after closing, or a second time after the run button.
        harness.StepSeconds(6);
        EXPECT_EQ(adsShown, c.adsAfterPress);
    }
    // The listener was subscribed before the dialog opened, yet the back press during the
    // countdown did not reach it. With the dialog closed, the next press does.
    EXPECT_EQ(gameBacks, 0);
    harness.Back();
    EXPECT_EQ(gameBacks, 1);
    // The listener refers to a local counter, so it has to be removed before the test returns.
    Input::back.Unsubscribe(listener);
}

TEST_F(RewardInterstitialPopupTest, UnknownBannerShowsNoPictureAndStillCountsDown) {
    popup->OpenDialog([&] { ++adsShown; }, "no such banner");
    EXPECT_TRUE(DialogShown());
    EXPECT_TRUE(ShownBanners().empty());
    harness.StepSeconds(5.1);
    EXPECT_EQ(adsShown, 1);
}

TEST_F(RewardInterstitialPopupTest, OpeningAgainRestartsTheCountdownWithTheNewCallback) {
    int firstShown = 0;
    popup->OpenDialog([&] { ++firstShown; }, "unlock");
    harness.StepSeconds(3);
    popup->OpenDialog([&] { ++adsShown; }, "mission");
    EXPECT_EQ(Caption(), "Video starting in 5...");
    EXPECT_EQ(ShownBanners(), std::vector<std::string>{"mission"});
    // The first countdown would have ended two seconds after the reopening, so silence after 4.5
    // seconds shows that it was cancelled. One second more makes 5.5 and passes the end of the
    // second one.
    harness.StepSeconds(4.5);
    EXPECT_EQ(firstShown + adsShown, 0);
    harness.StepSeconds(1);
    EXPECT_EQ(firstShown, 0);
    EXPECT_EQ(adsShown, 1);
}

}  // namespace
