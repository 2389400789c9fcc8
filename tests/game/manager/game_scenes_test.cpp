/*
 * Starts the game from its start scene and follows it into the game scene, with the real scenes,
 * compiled content and store but local services and a silent audio device. StartGame registers the
 * scenes, loads the first one and steps frames until the DataManager is running; the tests then
 * look at the log, the store and the managers. The environment is declared before the harness, and
 * records are stored before StartGame because the game scene reads them as it starts. Together the
 * tests cover a first run, a stored mute, a damaged record and a failed service check.
 */
#include "game/manager/game_scenes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/io/files.h"
#include "engine/io/player_prefs.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_manager.h"
#include "game/manager/sound_manager.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/init/ddol.h"
#include "tests/game/manager/game_test_env.h"

namespace {

using GameTesting::GameTestEnv;
using GameTesting::ServiceOptions;
using GameTesting::StepUntil;

// These are the records as first written, before the content is taken into account: no frame flags
// yet and a chosen index of -1. The manager fills both in memory, and they reach the store with a
// later save.
constexpr const char* kFreshProgress =
    R"({"sbsItems":[],"hsItems":[],"specialItems":[],"frames":[],)"
    R"("removeAds":false,"normalPack":false,"premiumPack":false})";
constexpr const char* kFreshSettings =
    R"({"idxFrameChoosed":-1,"muteSound":false,"privacy":false})";

// The scene name alone is not enough, since the DataManager claims its instance only on its first
// frame. Waiting for both lets the tests use instance() straight away.
bool GameSceneRunning() {
    return Engine::SceneManager::ActiveSceneName() == GameScenes::kGameScene &&
           DataManager::instance();
}

// Index of the first captured line starting with `prefix` at or after `from`, or -1.
int FindLine(const std::vector<Engine::LogLine>& lines, const std::string& text, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
        // The whole line has to be equal. Searching for "Get: " therefore finds a read that
        // returned no text, and not a later "Get: " followed by a record.
        if (lines[static_cast<std::size_t>(i)].text == text) return i;
    }
    return -1;
}

class GameScenesTest : public ::testing::Test {
protected:
    // Scenes must be registered before one can be loaded by name, and the load takes effect on the
    // next frame. A failed ASSERT here leaves only this helper, so the calling test still runs on.
    void StartGame(Engine::Harness& harness) {
        GameScenes::Register();
        Engine::SceneManager::LoadScene(GameScenes::kStartScene);
        harness.StepFrame();
        ASSERT_EQ(Engine::SceneManager::ActiveSceneName(), GameScenes::kStartScene);
        ASSERT_TRUE(StepUntil(harness, GameSceneRunning)) << harness.Log().Text();
    }

    static void Store(const char* key, const std::string& text) {
        Engine::PlayerPrefs::SetString(key, text);
        ASSERT_TRUE(Engine::PlayerPrefs::Save());
    }
};

TEST_F(GameScenesTest, FreshInstall_StoresTheDefaultRecordsByteForByte) {
    GameTestEnv env;
    Engine::Harness harness;
    StartGame(harness);

    EXPECT_EQ(Engine::PlayerPrefs::GetString("STORAGE PICTURE"), kFreshProgress);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("STORAGE SETTING"), kFreshSettings);
    EXPECT_TRUE(std::filesystem::exists(Engine::PlayerPrefs::FilePath()));

    // Each search starts at the previous hit, which fixes the order: a read that finds nothing, a
    // save of the defaults, then a read that returns them.
    const auto lines = harness.Log().Lines();
    const int firstGet = FindLine(lines, "Get: ");
    const int save = FindLine(lines, std::string("Save: ") + kFreshProgress, firstGet);
    const int secondGet = FindLine(lines, std::string("Get: ") + kFreshProgress, save);
    EXPECT_GE(firstGet, 0);
    EXPECT_GT(save, firstGet);
    EXPECT_GT(secondGet, save);
    EXPECT_GE(FindLine(lines, std::string("Get: ") + kFreshSettings), 0);
}

TEST_F(GameScenesTest, FreshInstall_FirstFrameUnlocksFrameZeroAndPlaysMenuMusic) {
    GameTestEnv env;
    Engine::Harness harness;
    StartGame(harness);

    DataManager* data = DataManager::instance();
    const std::size_t squareFrames = data->ListSquareFrameSt().size();
    ASSERT_GT(squareFrames, 1u);
    EXPECT_EQ(data->ListRectangleFrameSt().size(), squareFrames);
    EXPECT_EQ(data->ListMissionSt().size(), squareFrames);
    EXPECT_FALSE(data->ListTopicSbsSt().empty());
    EXPECT_NE(data->objectData(), nullptr);
    // The expected flags are sized from the compiled content, so adding frames to the game does
    // not break the test. Only frame 0 is open on a first run.
    std::vector<bool> expected(squareFrames, false);
    expected[0] = true;
    EXPECT_EQ(data->LocalStorage().Frames(), expected);
    EXPECT_EQ(data->SettingStorage().IdxFrameChoosed(), 0);

    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->gameObject()->ActiveSelf());
    ASSERT_NE(sound->BgSound(), nullptr);
    EXPECT_TRUE(sound->BgSound()->isPlaying());
    EXPECT_TRUE(sound->BgSound()->loop());
    harness.StepSeconds(1.0);
    EXPECT_TRUE(sound->BgSound()->isPlaying());

    EXPECT_EQ(Engine::Time::targetFrameRate(), 120);
    EXPECT_EQ(Engine::Screen::SleepTimeout(), Engine::Screen::NeverSleep);
    EXPECT_EQ(GameManager::Ins()->Mode(), 500);
}

TEST_F(GameScenesTest, FreshInstall_DestroyingTheSceneSavesTheCompletedRecords) {
    GameTestEnv env;
    {
        // The inner scope ends the harness before the store is read, while the environment and its
        // data folder live on. By then the index has gone from -1 to 0 and the first frame is
        // unlocked.
        Engine::Harness harness;
        StartGame(harness);
        harness.Quit();
    }
    const std::string progress = Engine::PlayerPrefs::GetString("STORAGE PICTURE");
    EXPECT_NE(progress.find(R"("frames":[true,false)"), std::string::npos) << progress;
    EXPECT_EQ(Engine::PlayerPrefs::GetString("STORAGE SETTING"),
              R"({"idxFrameChoosed":0,"muteSound":false,"privacy":false})");
}

TEST_F(GameScenesTest, StartScene_RunsAtSixtyAndKeepsDdolAcrossTheLoad) {
    GameTestEnv env;
    Engine::Harness harness;
    GameScenes::Register();
    Engine::SceneManager::LoadScene(GameScenes::kStartScene);
    harness.StepFrame();
    // The start scene asks for 60 frames per second; the GameManager raises this to 120 once the
    // game scene is up, so it has to be checked before the wait.
    EXPECT_EQ(Engine::Time::targetFrameRate(), 60);
    ASSERT_TRUE(StepUntil(harness, GameSceneRunning));
    // The start scene's own object is gone after the load, which shows that DDOL survived because
    // it was marked to, and not because the old scene was still there.
    EXPECT_EQ(harness.Find("FirstSceneInit"), nullptr);
    Engine::GameObject* ddol = harness.Find("DDOL");
    ASSERT_NE(ddol, nullptr);
    EXPECT_TRUE(ddol->IsDontDestroyOnLoad());
    EXPECT_EQ(QOR::Common::DDOL::Instance()->gameObject(), ddol);
}

TEST_F(GameScenesTest, StoredMute_KeepsTheMusicOff) {
    GameTestEnv env;
    // Stored before the harness starts, so the mute is known from the first load. Index 1 lies
    // within the content and must be kept.
    Store("STORAGE SETTING", R"({"idxFrameChoosed":1,"muteSound":true,"privacy":false})");
    Engine::Harness harness;
    StartGame(harness);
    harness.StepSeconds(0.5);

    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->gameObject()->ActiveSelf());
    EXPECT_EQ(env.Audio().ActiveVoiceCount(), 0);
    EXPECT_EQ(DataManager::instance()->SettingStorage().IdxFrameChoosed(), 1);

    // The music never started in this run. Showing the sound object again has to start it, not
    // merely resume it.
    DataManager::instance()->SettingStorage().SetMuteSound(false);
    DataManager::instance()->SetMuteSound();
    harness.StepFrames(2);
    ASSERT_NE(sound->BgSound(), nullptr);
    EXPECT_TRUE(sound->BgSound()->isPlaying());
}

TEST_F(GameScenesTest, FailedDependencyCheck_StillReachesTheGameSceneAfterItsErrorLine) {
    ServiceOptions options;
    options.failDependencies = true;
    GameTestEnv env(options);
    Engine::Harness harness;
    StartGame(harness);

    // The scene does not wait for this line to appear, so the test keeps stepping until the
    // failure has been reported.
    ASSERT_TRUE(StepUntil(harness, [&] {
        return harness.Log().Contains("Init Firebase: UnavailableOther");
    }));
    EXPECT_TRUE(harness.Log().Contains(
        Engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableOther"));
    EXPECT_GE(FindLine(harness.Log().Lines(), "Get: "), 0) << "the game scene loaded its records";
}

TEST_F(GameScenesTest, DamagedRecord_IsKeptAsAFileAndDefaultsAreUsed) {
    GameTestEnv env;
    // The text breaks off inside the frame flags. The whole progress record is replaced by
    // defaults, "owl" included, while the settings record is read separately and keeps its values.
    const std::string damaged = R"({"sbsItems":["owl"],"frames":[tru)";
    Store("STORAGE PICTURE", damaged);
    Store("STORAGE SETTING", R"({"idxFrameChoosed":2,"muteSound":false,"privacy":true})");
    Engine::Harness harness;
    StartGame(harness);

    EXPECT_TRUE(harness.Log().Contains(Engine::LogLevel::Error, "STORAGE PICTURE"));
    DataManager* data = DataManager::instance();
    EXPECT_TRUE(data->LocalStorage().SbsItems().empty());
    ASSERT_FALSE(data->LocalStorage().Frames().empty());
    EXPECT_TRUE(data->LocalStorage().Frames()[0]);
    EXPECT_EQ(data->SettingStorage().IdxFrameChoosed(), 2);
    EXPECT_TRUE(data->SettingStorage().Privacy());
    EXPECT_TRUE(SoundManager::Instance()->gameObject()->ActiveSelf());

    // The folder must hold exactly one file with the damaged text unchanged. A second copy or an
    // altered one fails the comparison.
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(env.DataPath() / "damaged")) {
        kept.push_back(
            Engine::Files::LoadText("damaged/" + entry.path().filename().string()).value_or(""));
    }
    EXPECT_EQ(kept, std::vector<std::string>{damaged});
}

TEST_F(GameScenesTest, StartUp_RequestsThePushTokenBeforeTheGameSceneUsesIt) {
    GameTestEnv env;
    Engine::Harness harness;
    StartGame(harness);
    auto* messaging = QOR::FirebaseLib::FCM::FirebaseMessageManager::Instance();
    // The token arrives some frames after the request, so the test steps until it is ready.
    ASSERT_TRUE(StepUntil(harness, [&] { return messaging->IsTokenReady(); }));
    EXPECT_FALSE(messaging->UserToken().empty());
    // The token identifies this installation for push messages, so it must not be written to the
    // log.
    EXPECT_FALSE(harness.Log().Contains(messaging->UserToken()));
}

}  // namespace
