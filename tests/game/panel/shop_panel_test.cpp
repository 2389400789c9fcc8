// The shop's packs behind the parents' question, in the real scene with real taps.
#include "game/panel/shop_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "game/manager/game_manager.h"
#include "game/panel/answer_btn.h"
#include "game/panel/question_panel.h"
#include "tests/game/panel/panel_scene.h"

namespace {

using PanelTesting::PanelScene;

// Checks that a pack tapped in the shop is recorded only once the question is answered correctly.
// Each case ties a button to the getter and the stored key of the same pack, and one parameterised
// test takes every case through a wrong and then a right answer. A separate test keeps answering
// wrongly until the question closes.
struct PackCase {
    const char* button;
    // Can differ from the button's name: the button premium is stored as premiumPack.
    const char* storedFlag;  // the key of the flag in the progress record
    bool (ItemStorage::*flag)() const;
};

class ShopPanelTest : public PanelScene, public ::testing::WithParamInterface<PackCase> {
protected:
    void OpenShop() {
        GameManager::OnOpenShop.Raise();
        harness.StepFrames(2);
    }
    static int FlagsSet() {
        ItemStorage& p = Progress();
        // The flags add up as 0 or 1 each, so a sum of 1 beside the expected flag proves that the
        // other two stayed off. A new pack has to be added here too.
        return p.RemoveAds() + p.NormalPack() + p.PremiumPack();
    }
};

TEST_P(ShopPanelTest, PackIsRecordedOnlyAfterACorrectAnswer) {
    const PackCase& pack = GetParam();
    OpenShop();
    ASSERT_TRUE(Shown("Canvas/ShopPanel"));
    Tap(std::string("Canvas/ShopPanel/") + pack.button);
    harness.StepFrame();
    ASSERT_TRUE(Shown("Canvas/QuestionPanel"));

    Answer(false);
    harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
    EXPECT_EQ(FlagsSet(), 0);

    // Follows without a new tap on the pack, so one wrong answer must leave the question open.
    Answer(true);
    EXPECT_FALSE(Shown("Canvas/QuestionPanel"));
    EXPECT_TRUE((Progress().*pack.flag)());
    EXPECT_EQ(FlagsSet(), 1);
    EXPECT_NE(Stored(Const::ITEM_STORAGE).find(std::string("\"") + pack.storedFlag + "\":true"),
              std::string::npos);
    EXPECT_FALSE(QOR::Ads::AdsManager::Instance().IsRemovedAds()) << "no payment, no ad change";
}

// The button's name becomes the test's suffix, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Packs, ShopPanelTest,
    ::testing::Values(PackCase{"removeAds", "removeAds", &ItemStorage::RemoveAds},
                      PackCase{"normalPack", "normalPack", &ItemStorage::NormalPack},
                      PackCase{"premium", "premiumPack", &ItemStorage::PremiumPack}),
    [](const auto& info) { return std::string(info.param.button); });

// Uses the parameterised fixture without a parameter, so GetParam must not be called here.
TEST_F(ShopPanelTest, QuestionClosedAfterThreeWrongAnswersRecordsNothing) {
    OpenShop();
    Tap("Canvas/ShopPanel/premium");
    harness.StepFrame();
    for (int i = 0; i < Question().numberWrongQuestion; ++i) {
        Answer(false);
        harness.StepSeconds(QuestionPanel::kWrongVerdictSeconds);
    }
    EXPECT_FALSE(Shown("Canvas/QuestionPanel"));
    EXPECT_EQ(FlagsSet(), 0);
    EXPECT_TRUE(Shown("Canvas/ShopPanel"));
    Tap("Canvas/ShopPanel/exitBtn");
    EXPECT_FALSE(Shown("Canvas/ShopPanel"));
}

}  // namespace
