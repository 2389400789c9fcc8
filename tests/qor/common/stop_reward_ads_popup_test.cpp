/*
 * Checks that the popup shows and hides the game object it sits on, and that its two buttons stay
 * correct after cloning. The buttons are wired by hand, as a scene would do it, then the whole
 * object is copied with Instantiate.
 */
#include "qor/common/stop_reward_ads_popup.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_harness.h"
#include "tests/engine/ui/ui_scene.h"

using namespace Engine;
using QOR::Ads::Format::StopRewardAdsPopup;

namespace {

TEST(StopRewardAdsPopupTest, OpensAndClosesItsObjectAndClonesPointAtTheCopy) {
    UiHarness harness;
    GameObject* canvas = UiScene::MakeCanvas();
    GameObject* popupObject = UiScene::MakeRect(canvas, "StopPopup", {0, 0}, {600, 400});
    auto* resume =
        UiScene::MakeRect(popupObject, "Resume", {-100, 0}, {150, 80})->AddComponent<UI::Button>();
    auto* stop =
        UiScene::MakeRect(popupObject, "Stop", {100, 0}, {150, 80})->AddComponent<UI::Button>();
    auto* popup = popupObject->AddComponent<StopRewardAdsPopup>();
    popup->resumeBtn = resume;
    popup->stopBtn = stop;
    popup->ClosePopUp();
    EXPECT_FALSE(popupObject->ActiveSelf());
    // OpenPopup is called while its own object is inactive, so it must not depend on the component
    // being active.
    popup->OpenPopup();
    EXPECT_TRUE(popupObject->ActiveSelf());
    EXPECT_EQ(popup->ResumeBtn(), resume);
    EXPECT_EQ(popup->StopBtn(), stop);

    GameObject* copy = Instantiate(*popupObject, canvas);
    auto* copied = copy->GetComponent<StopRewardAdsPopup>();
    ASSERT_NE(copied, nullptr);
    // References inside the copied tree must be remapped. If they still pointed at the original,
    // the copy would answer with the buttons of the first popup.
    EXPECT_EQ(copied->ResumeBtn(), copy->FindChild("Resume")->GetComponent<UI::Button>());
    EXPECT_EQ(copied->StopBtn(), copy->FindChild("Stop")->GetComponent<UI::Button>());
}

}  // namespace
