#pragma once
// The whole game scene (managers, screens, panels, the ads front) in the headless harness, on a
// test ad network SDK of its own that answers at once, for tests that tap the panels by path.
// Fields are declared in teardown order: the scene goes first, then the SDK and the services.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"
#include "game/manager/const.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_scenes.h"
#include "game/manager/gui_manager.h"
#include "game/panel/answer_btn.h"
#include "game/panel/question_panel.h"
#include "game/scene/game_scene.h"
#include "qor/admob/ads_manager.h"
#include "services/ad_network/headless_ad_presenter.h"
#include "tests/game/manager/game_test_env.h"
#include "tests/qor/admob/admob_test_env.h"

namespace PanelTesting {

/// Every rewarded load fills (true) or none does (false).
inline Services::Ads::AdNetworkSettings AdSettings(bool rewardedFills, bool interstitialFills) {
    Services::Ads::AdNetworkSettings settings = AdmobTesting::FastSettings();
    settings.formats[Services::Ads::AdFormat::Rewarded].fillRate = rewardedFills ? 1.0 : 0.0;
    settings.formats[Services::Ads::AdFormat::Interstitial].fillRate =
        interstitialFills ? 1.0 : 0.0;
    return settings;
}

class PanelScene : public ::testing::Test {
protected:
    explicit PanelScene(bool rewardedFills = true, bool interstitialFills = false, int width = 1920,
                        int height = 1080)
        : sdk(AdSettings(rewardedFills, interstitialFills)), harness(1, width, height) {
        AdmobTesting::InstallConfig(AdmobTesting::AllFormats());
        Engine::SpriteRegistry::AddSearchFolder(GameTesting::ContentFolder() / "sprites");
        GameScenes::Register({[] { GameScene::BuildUi(); }});
        Engine::SceneManager::LoadScene(GameScenes::kGameScene);
        harness.StepFrames(3);
    }

    /// Steps frames until `done` holds, giving the SDK's worker time to answer.
    bool Until(const std::function<bool()>& done, double seconds = 5.0) {
        return GameTesting::StepUntil(harness, done, seconds);
    }
    /// Waits for the ads front to have a rewarded video.
    bool VideoReady() {
        return Until([] { return QOR::Ads::AdsManager::Instance().HasRewardVideo(); });
    }
    Services::Ads::HeadlessAdPresenter& Presenter() { return sdk.sdk.BuiltInPresenter(); }
    /// Waits for a full-screen ad on the stand-in's screen.
    bool AdShown() {
        return Until([this] { return Presenter().CurrentFullScreen().has_value(); });
    }

    static DataManager& Data() { return *DataManager::instance(); }
    static ItemStorage& Progress() { return Data().LocalStorage(); }
    static GUIManager& Navigator() { return *GUIManager::instance(); }
    /// The component P of the navigator's panel of an id.
    template <class P>
    static P* PanelOf(int id) {
        Engine::GameObject* panel = Navigator().Panel(id);
        return panel ? panel->GetComponent<P>() : nullptr;
    }
    /// Whether the object at a path exists and is shown.
    bool Shown(const std::string& path) const {
        Engine::GameObject* object = harness.Find(path);
        return object && object->ActiveInHierarchy();
    }
    /// Taps the object at a path; fails the test when it does not exist or is hidden.
    void Tap(const std::string& path) {
        ASSERT_TRUE(Shown(path)) << path;
        ASSERT_TRUE(harness.Tap(path)) << path;
    }
    /// The parental question panel.
    static QuestionPanel& Question() { return *PanelOf<QuestionPanel>(Const::QUESTION_PANEL); }
    /// Taps a right (or a wrong) answer of the question shown.
    void Answer(bool correct) {
        for (int i = 0; i < static_cast<int>(Question().answerBtns.size()); ++i) {
            const bool isProduct =
                Question().answerBtns[i]->AnswerText() == std::to_string(Question().Result());
            if (isProduct != correct) continue;
            Tap("Canvas/QuestionPanel/box/answerBtns_" + std::to_string(i));
            return;
        }
        FAIL() << "no answer to tap";
    }
    /// The stored text of a preferences key.
    static std::string Stored(const char* key) { return Engine::PlayerPrefs::GetString(key); }
    /// Gives the progress record `count` completed "Shape by Shape" pictures.
    static void Completed(int count) {
        std::vector<std::string>& sbs = Progress().SbsItems();
        sbs.clear();
        for (int i = 0; i < count; ++i) sbs.push_back("picture_" + std::to_string(i));
    }
    /// Sets which frames are unlocked.
    static void Unlocked(const std::vector<int>& indices) {
        std::vector<bool>& frames = Progress().Frames();
        std::fill(frames.begin(), frames.end(), false);
        for (int i : indices) frames[static_cast<std::size_t>(i)] = true;
    }
    /// How many analytics events of this name were sent.
    static int EventCount(const std::string& name) {
        int count = 0;
        for (const auto& event : QorTesting::ServiceTestEnv::Analytics().Events()) {
            if (event.name == name) ++count;
        }
        return count;
    }
    /// Captured log lines containing `text`.
    int LogCount(const std::string& text) const {
        int count = 0;
        for (const Engine::LogLine& line : harness.Log().Lines()) {
            if (line.text.find(text) != std::string::npos) ++count;
        }
        return count;
    }

    GameTesting::GameTestEnv env;
    AdmobTesting::TestSdk sdk;
    Engine::UiHarness harness;
};

}  // namespace PanelTesting
