// The grown-ups' corner's switches as stored: read field by field (what does not read keeps its
// default and is logged), written only when asked, and read by a new GameManager.
#include "game/manager/corner_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/log_capture.h"
#include "engine/core/screen.h"
#include "engine/io/player_prefs.h"
#include "game/manager/game_manager.h"
#include "tests/engine/io/temp_data_folder.h"
#include "tests/qor/firebase/service_test_env.h"

namespace {

// Starts from the defaults and applies one change, so a table row states only what differs. The
// parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
CornerSettings With(void (*change)(CornerSettings&)) {
    CornerSettings settings;
    change(settings);
    return settings;
}

TEST(CornerSettingsRead, WhatDoesNotReadKeepsItsDefaultAndIsLogged) {
    struct Case {
        const char* stored;
        CornerSettings expected;
        // Counts messages carrying the "CornerSettings: " prefix: one for each rejected field, or
        // a single one when the text as a whole is unusable.
        std::size_t warnings;
    };
    // Out-of-range numbers are refused, not clamped. In the fourth row 7, -1 and 15 each cost a
    // warning and leave their defaults, while childLock still reads. 1e300 does not fit an int,
    // and "[true, 3]" is valid JSON but not an object.
    const Case cases[] = {
        {R"({"tapToPlace":false,"musicVolume":1,"effectsVolume":0,"reducedMotion":true,)"
         R"("highContrast":true,"biggerPieces":true,"playMinutes":20,"childLock":true})",
         With([](CornerSettings& s) { s = {false, 1, 0, true, true, true, 20, true}; }), 0},
        // An older or newer corner: missing fields keep their defaults, unknown ones are skipped.
        {R"({"reducedMotion":true,"language":"fr"})",
         With([](CornerSettings& s) { s.reducedMotion = true; }), 0},
        {R"({"reducedMotion":"yes","highContrast":true})",
         With([](CornerSettings& s) { s.highContrast = true; }), 1},
        {R"({"musicVolume":7,"effectsVolume":-1,"playMinutes":15,"childLock":true})",
         With([](CornerSettings& s) { s.childLock = true; }), 3},
        {R"({"playMinutes":1e300,"tapToPlace":false})",
         With([](CornerSettings& s) { s.tapToPlace = false; }), 1},
        {"not json", CornerSettings{}, 1},
        {"[true, 3]", CornerSettings{}, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each row keeps one row's warnings out of the next count.
        Engine::LogCapture log;
        EXPECT_EQ(CornerSettings::Parse(c.stored), c.expected) << c.stored;
        EXPECT_EQ(log.Count("CornerSettings: "), c.warnings) << c.stored << "\n" << log.Text();
    }
}

// Fixes only the two ends and that each step is louder than the one before, so the curve in
// between may change freely.
TEST(CornerSettingsRead, VolumeStepsRiseFromSilenceToFull) {
    EXPECT_FLOAT_EQ(CornerSettings::VolumeOf(0), 0.0f);
    EXPECT_FLOAT_EQ(CornerSettings::VolumeOf(CornerSettings::kLoudest), 1.0f);
    for (int step = 1; step <= CornerSettings::kLoudest; ++step) {
        EXPECT_GT(CornerSettings::VolumeOf(step), CornerSettings::VolumeOf(step - 1));
    }
}

// Members are destroyed in reverse order, so the harness goes first and the temporary data folder
// outlives everything that may use it.
class StoredCorner : public ::testing::Test {
protected:
    Engine::Testing::TempDataFolder folder;
    QorTesting::ServiceTestEnv services;
    Engine::Harness harness;
};

TEST_F(StoredCorner, NothingStoredReadsAsTheDefaultsAndWritesNothing) {
    Engine::LogCapture log;
    EXPECT_EQ(CornerSettings::Load(), CornerSettings{});
    auto* game = Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(game->Corner(), CornerSettings{});
    EXPECT_TRUE(game->TapToPlace());
    // Neither loading nor starting a GameManager may store the defaults; the key appears only
    // after Save.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(CornerSettings::kKey));
    EXPECT_EQ(log.Count("CornerSettings: "), 0u);
}

TEST_F(StoredCorner, ANewGameManagerUsesTheStoredCornerAndHoldsFullScreenForTheChildLock) {
    const CornerSettings saved = With([](CornerSettings& s) {
        s.tapToPlace = false;
        s.childLock = true;
        s.playMinutes = 30;
    });
    saved.Save();
    // Compares the exact stored text, so field names, their order and the writing of unchanged
    // fields are all fixed here.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(CornerSettings::kKey),
              R"({"tapToPlace":false,"musicVolume":3,"effectsVolume":3,"reducedMotion":false,)"
              R"("highContrast":false,"biggerPieces":false,"playMinutes":30,"childLock":true})");
    // Created after Save, because the new manager takes its settings from what is stored.
    auto* game = Engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    EXPECT_EQ(game->Corner(), saved);
    EXPECT_FALSE(game->TapToPlace());
    EXPECT_TRUE(Engine::Screen::HoldFullScreen());

    CornerSettings unlocked = saved;
    unlocked.childLock = false;
    int told = 0;
    // The lambda refers to unlocked and told, which are declared earlier and so outlive the
    // listening handle.
    const auto listening = GameManager::OnCornerChanged.Listen([&](const CornerSettings& now) {
        EXPECT_EQ(now, unlocked);
        ++told;
    });
    game->SetCorner(unlocked);
    // Exactly one call, made before SetCorner returns.
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(Engine::Screen::HoldFullScreen());
}

}  // namespace
