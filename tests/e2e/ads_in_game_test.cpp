// The ads front made inside the running game: the start-up scene hands over to the game scene,
// whose navigator asks for the banner on its first frame; the front lives on across scene loads
// and the ad network's banner is drawn over the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/scenes.h"
#include "engine/backend/backend.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/io/network_reachability.h"
#include "engine/media/image.h"
#include "engine/media/media_services.h"
#include "engine/tween/tweens.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_renderer.h"
#include "game/manager/game_scenes.h"
#include "qor/admob/ads_admob.h"
#include "qor/admob/ads_manager.h"
#include "qor/pim_ads/pim_ads_manager.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/ui_ad_presenter.h"
#include "tests/qor/admob/admob_test_env.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using namespace Engine;
using QOR::Ads::AdsManager;

// Falls back to the working directory when the variable is unset, so the test then has to be
// started from a folder that holds content/.
std::filesystem::path BuildFolder() {
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    return dir ? dir : ".";
}

// All three channels must pass: in 8-bit terms (230, 235, 248) is the darkest colour accepted, and
// a blue of 247 (about 0.969) already fails.
bool IsBannerColour(const Color& c) {
    return c.r > 0.9f && c.g > 0.92f && c.b > 0.97f;
}

class AdsInGameTest : public ::testing::Test {
protected:
    // A backend that could not be made leaves a null pointer and its reason in error; the test
    // body asserts on it, since a fatal assertion cannot be used in a constructor.
    AdsInGameTest() {
        backend = CreateBackend(HeadlessOptions(), &error);
        if (backend) backend->InstallMediaServices();
        EXPECT_TRUE(server.Start());
    }
    // Runs before the members are destroyed, so the media services are reset while the backend
    // still exists.
    ~AdsInGameTest() override {
        MediaServices::Reset();
        if (backend) backend->Shutdown();
    }
    static BackendOptions HeadlessOptions() {
        BackendOptions options;
        options.headless = true;
        options.width = 1280;
        options.height = 720;
        return options;
    }

    // Members are built in this order and destroyed in reverse: the data folder guard is in place
    // before the server and the SDK start, and outlasts both.
    std::string error;
    std::unique_ptr<Backend> backend;
    PimAdsTesting::DataFolderGuard data;
    Tools::HouseAdServer server{PimAdsTesting::ServerOptions()};
    AdmobTesting::TestSdk sdk{AdmobTesting::FastSettings()};
};

TEST_F(AdsInGameTest, TheGameSceneMakesTheFrontWhichOutlivesSceneLoadsAndDrawsItsBanner) {
    ASSERT_TRUE(backend) << error;
    PimAdsTesting::PimAdsRun run(server, 1280, 720);
    Tweens::Install();
    Resources::SetRoot(BuildFolder() / "content");
    SpriteRegistry::AddSearchFolder(BuildFolder() / "content" / "sprites");
    // Fixes the reachability answer, so the result does not hang on the network of the machine
    // running the test.
    NetworkReachability::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
    auto presenter = std::make_unique<Services::Ads::UiAdPresenter>();
    // The SDK gets a raw pointer while the test keeps ownership, so the presenter must stay alive
    // until it is unset below.
    sdk.sdk.SetPresenter(presenter.get());

    ShapePuzzle::RegisterScenes();
    SceneManager::LoadScene(GameScenes::kStartScene);
    // Waits for both conditions, because the banner can appear some frames after the scene becomes
    // active; on a timeout the harness log is printed.
    ASSERT_TRUE(run.Until(
        [&] {
            return SceneManager::ActiveSceneName() == GameScenes::kGameScene &&
                   run.harness.Find("AdOverlay/Banner_1") != nullptr;
        },
        30.0))
        << run.harness.Log().Text();
    GameObject* front = run.harness.Find("AdsManager");
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->IsDontDestroyOnLoad());
    EXPECT_EQ(front->GetComponent<AdsManager>(), &AdsManager::Instance());
    EXPECT_TRUE(sdk.sdk.GetRequestConfiguration().IsChildDirected());

    const auto shot = PimAdsTesting::DataDir() / "banner.png";
    bool saved = false;
    // The callback fires while the next frame is stepped, so saved is checked only after
    // StepFrame.
    UiRenderer::RequestScreenshot(shot, [&](bool ok, const std::string&) { saved = ok; });
    run.harness.StepFrame();
    ASSERT_TRUE(saved);
    const auto image = ImageCodec::LoadFile(shot);
    ASSERT_TRUE(image);
    const int bannerHeight = static_cast<int>(AdsManager::Instance().GetBannerHeight());
    ASSERT_GT(bannerHeight, 0);
    // Row 0 is the top. With 720 rows and a banner 90 high, the samples are rows 718 and 632
    // inside the banner, at opposite sides, and row 626 just above it.
    EXPECT_TRUE(IsBannerColour(image->GetPixel(8, image->height - 2)));
    EXPECT_TRUE(
        IsBannerColour(image->GetPixel(image->width - 8, image->height - bannerHeight + 2)));
    EXPECT_FALSE(IsBannerColour(image->GetPixel(8, image->height - bannerHeight - 4)));

    // The game scene again: the same front, still one, and the banner stays.
    SceneManager::LoadScene(GameScenes::kGameScene);
    run.harness.StepFrames(3);
    EXPECT_EQ(run.harness.Find("AdsManager"), front);
    // Find returns a single object and would hide a duplicate, so the roots are counted by name.
    int fronts = 0;
    for (GameObject* root : SceneManager::GetRootGameObjects())
        fronts += root->Name() == "AdsManager";
    EXPECT_EQ(fronts, 1);
    EXPECT_NE(run.harness.Find("AdOverlay/Banner_1"), nullptr);

    // Unset first, so the SDK never holds a pointer to a destroyed presenter.
    sdk.sdk.SetPresenter(nullptr);
    presenter.reset();
}

}  // namespace
