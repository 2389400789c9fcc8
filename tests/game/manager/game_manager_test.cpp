/*
 * Checks what a GameManager does on creation and how it resizes pictures. Creation claims the
 * shared instance and sets the frame rate, the sleep timeout and the ad network's metadata.
 * ScaleImage changes the image's rectangle and leaves the aspect ratio behind in Ratio(). Each
 * test sets up the services before the harness, so they are still there when the scene is torn
 * down.
 */
#include "game/manager/game_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/const.h"
#include "qor/admob/ads_admob.h"
#include "services/ad_network/ad_network_sdk.h"
#include "tests/qor/firebase/service_test_env.h"

namespace {

TEST(GameManager, Creation_ClaimsInsAndSetsTheDeviceOptions) {
    QorTesting::ServiceTestEnv services;
    Engine::Harness harness;
    // Both options start at values other than those expected, so the checks below can pass only if
    // the creation changed them.
    Engine::Time::SetTargetFrameRate(60);
    Engine::Screen::SetSleepTimeout(Engine::Screen::SystemSetting);
    auto* first = Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Ins(), first);
    EXPECT_EQ(Engine::Time::targetFrameRate(), 120);
    EXPECT_EQ(Engine::Screen::SleepTimeout(), Engine::Screen::NeverSleep);
    const auto meta =
        QOR::Ads::AdsAdmob::sdkSlot.Get()->MediationMetaData(GameManager::kMediatedNetwork);
    EXPECT_EQ(meta.at("is_deviceid_optout"), "true");
    EXPECT_EQ(meta.at("is_child_directed"), "true");

    Engine::Time::SetTargetFrameRate(60);
    // A second manager does not take over the shared instance, but its creation sets the frame
    // rate again. The constructor argument becomes its fit zone.
    auto* second = Engine::GameObject::Create("Second")->AddComponent<GameManager>(1.5f);
    EXPECT_EQ(GameManager::Ins(), first);
    EXPECT_EQ(Engine::Time::targetFrameRate(), 120);
    EXPECT_FLOAT_EQ(second->FitZone(), 1.5f);
}

TEST(GameManager, NewInstance_StartsWithNothingChosenAndDragsAllowed) {
    QorTesting::ServiceTestEnv services;
    Engine::Harness harness;
    auto* manager = Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(manager->Mode(), Const::INSTANCE_MODE);
    EXPECT_FLOAT_EQ(manager->FitZone(), 2.0f);
    EXPECT_TRUE(manager->DragIngame());
}

TEST(GameManager, ScaleImage_FitsTheBoxKeepingTheAspectRatio) {
    struct Case {
        Engine::Vector2 image, box, expected;
        float ratio;
    };
    // The ratio is the longer side over the shorter, so 200 by 100 and 100 by 200 both give 2. The
    // first takes the box width, 170, and a height of 170 / 2 = 85. The 300 by 600 picture takes
    // the box height, 360, and a width of 180. Equal sides both take the box width.
    const std::vector<Case> cases = {
        {{200, 100}, {170, 170}, {170, 85}, 2.0f},
        {{100, 200}, {170, 170}, {85, 170}, 2.0f},
        {{100, 100}, {170, 120}, {170, 170}, 1.0f},
        {{300, 600}, {350, 360}, {180, 360}, 2.0f},
    };
    QorTesting::ServiceTestEnv services;
    Engine::Harness harness;
    auto* manager = Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    for (const Case& c : cases) {
        auto* object = Engine::GameObject::Create("Picture");
        object->AddComponent<Engine::RectTransform>()->SetSizeDelta(c.image);
        auto* image = object->AddComponent<Engine::UI::Image>();
        manager->ScaleImage(image, c.box.x, c.box.y);
        const Engine::Vector2 size = image->rectTransform()->Size();
        EXPECT_FLOAT_EQ(size.x, c.expected.x);
        EXPECT_FLOAT_EQ(size.y, c.expected.y);
        EXPECT_FLOAT_EQ(manager->Ratio(), c.ratio);
    }
}

TEST(GameManager, ScaleImage_LeavesAnEmptyRectangleAlone) {
    QorTesting::ServiceTestEnv services;
    Engine::Harness harness;
    auto* manager = Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    auto* object = Engine::GameObject::Create("Picture");
    // Zero sides give no ratio to divide by, so the call has to leave both the rectangle and
    // Ratio() at 0. A null image must be accepted in the same way.
    object->AddComponent<Engine::RectTransform>()->SetSizeDelta({0, 0});
    auto* image = object->AddComponent<Engine::UI::Image>();
    manager->ScaleImage(image, 170, 170);
    manager->ScaleImage(nullptr, 170, 170);
    EXPECT_FLOAT_EQ(image->rectTransform()->Size().x, 0.0f);
    EXPECT_FLOAT_EQ(manager->Ratio(), 0.0f);
}

}  // namespace
