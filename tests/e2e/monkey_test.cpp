// The monkey driven in-process on small scenes whose buttons cause one fault each.
#include "app/monkey.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/game_monkey.h"
#include "app/monkey_scene.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/log_capture.h"
#include "engine/core/rich_text.h"
#include "engine/core/time.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_harness.h"
#include "game/manager/const.h"
#include "game/manager/game_manager.h"
#include "game/manager/gui_manager.h"
#include "tests/qor/firebase/service_test_env.h"

namespace ShapePuzzle {
namespace {
using namespace Engine;

// Counts the drags it hears and where they were dropped, in the test's own record (the run ends
// by quitting the game, which destroys the piece).
class DragCounter : public NeverCloned<DragCounter>,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
public:
    // The two fields are filled by separate handlers: a begin raises the count, an end appends the
    // pointer's position, so drops keeps the order in which the drags ended.
    struct Record {
        int begun = 0;
        std::vector<Vector2> drops;
    };
    // The record is borrowed, not owned. The handlers write through the pointer without a null
    // check, so it must be non-null and stay alive as long as the piece does.
    explicit DragCounter(Record* record) : m_record(record) {}
    void OnBeginDrag(PointerEventData&) override { ++m_record->begun; }
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& data) override { m_record->drops.push_back(data.position); }

private:
    Record* m_record;
};

// Writes a broken progress record when the game quits.
class BreaksTheRecordOnQuit : public NeverCloned<BreaksTheRecordOnQuit> {
public:
    void OnApplicationQuit() override {
        // The text stops in the middle of the literal true, so it cannot be parsed as JSON. It is
        // written only on quitting, after the events of the run.
        PlayerPrefs::SetString(Const::ITEM_STORAGE, "{\"frames\":[tr");
    }
};

// The fixture is itself the game the monkey drives: Run hands *this to Monkey, which gets the
// engine through Harness and a new one through Restart. Only one engine exists at a time, and
// canvas and screen belong to the current one.
class MonkeyTest : public ::testing::Test, public MonkeyGame {
protected:
    void SetUp() override {
        // Process id plus test name keeps the folders of tests running side by side apart.
        folder = std::filesystem::temp_directory_path() /
                 ("sp_monkey_" + std::to_string(getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A process id can come round again, so a folder left by an earlier run is removed before
        // use.
        std::filesystem::remove_all(folder);
        // The override is set before Fresh, so the engine it creates already works in this test's
        // folder.
        DataFolder::SetOverride(folder);
        Fresh();
    }
    void TearDown() override {
        // Quitting comes first because it runs the OnApplicationQuit handlers, which may still
        // write PlayerPrefs; the discard and the removal of the folder then also cover what they
        // wrote.
        harness->Quit();
        harness.reset();
        PlayerPrefs::Discard();
        std::filesystem::remove_all(folder);
    }
    // A fresh engine with an empty screen under the canvas: a run starts from the same state.
    void Fresh() {
        // The first call comes from SetUp, when there is no harness to quit yet.
        if (harness) harness->Quit();
        harness.reset();
        harness.emplace(1, 640, 360);
        // This discard is what sets Fresh apart from Restart: a test that calls Fresh between runs
        // does not carry stored records from one run to the next.
        PlayerPrefs::Discard();
        Tweens::Install();
        BuildScreen();
    }
    // Needs a live harness, and points canvas and screen at the new objects. Pointers a test
    // copied from the earlier scene must not be used afterwards.
    void BuildScreen() {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        screen = Box(canvas, "Screen", {0, 0}, {1920, 1080});
        // The image spans the whole screen, so it is taken out of raycasts: a press should find
        // the buttons or nothing, not the background.
        screen->GetComponent<UI::Image>()->SetRaycastTarget(false);
    }

    GameObject* Box(GameObject* parent, const std::string& name, Vector2 at, Vector2 size) {
        GameObject* object = GameObject::Create(name, parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta(size);
        object->AddComponent<UI::Image>();
        return object;
    }
    // A button on the screen whose click runs `action`.
    void AddButton(const std::string& name, Vector2 at, std::function<void()> action) {
        // Every button is 200 by 200, so places must differ by at least 200 on one axis to stay
        // apart. Quiet at (-600, 300) and a button at (400, -200) are 1000 apart in x and cannot
        // overlap.
        GameObject* object = Box(screen, name, at, {200, 200});
        object->AddComponent<UI::Button>()->onClick().AddListener(std::move(action));
    }
    // A harmless button, so a run always has something to tap.
    void AddQuietButton() {
        AddButton("Quiet", {-600, 300}, [this] { ++quietTaps; });
    }
    MonkeyReport Run(long long events, std::uint32_t seed, MonkeyProbes probes) {
        // One frame passes before the monkey is made, so it meets a scene that has already been
        // through an update.
        harness->StepFrame();
        // The scenes here do nothing on other threads: a short real-time settle is enough.
        Monkey monkey(*this, {events, seed, 0.1}, std::move(probes));
        return monkey.Run();
    }
    // The reference is to the harness of the moment; Restart destroys that one and puts another in
    // the same optional.
    UiHarness& Harness() override { return *harness; }
    // The game's restart: the same scene built again in a fresh engine (PlayerPrefs stay).
    void Restart() override {
        // Counted here independently, so a test can compare it with the number the monkey reports.
        ++restarts;
        harness->Quit();
        harness.reset();
        harness.emplace(1, 640, 360);
        Tweens::Install();
        // The screen has to exist before rebuild runs, because rebuild adds its buttons to it.
        // Without a rebuild function the restarted game has an empty screen.
        BuildScreen();
        if (rebuild) rebuild();
        harness->StepFrame();
    }

    QorTesting::ServiceTestEnv services;  // outlives every harness
    std::optional<UiHarness> harness;
    std::function<void()> rebuild;  // what a restart builds on the screen
    int restarts = 0;
    std::filesystem::path folder;
    // Both are plain pointers into the current scene. They dangle once the harness is reset, until
    // BuildScreen sets them again.
    GameObject* canvas = nullptr;
    GameObject* screen = nullptr;
    int quietTaps = 0;
};

TEST_F(MonkeyTest, AnErrorLineStopsTheRunAndTheReportNamesTheSeedAndTheLastEvents) {
    AddQuietButton();
    AddButton("Boom", {400, -200}, [] { Log::Error("Boom: the counter went below zero"); });
    // Null means there is no capture of earlier log lines to hand over; compare
    // ErrorsLoggedBeforeTheRunAreFaultsToo.
    const MonkeyReport report = Run(2000, 5, GameMonkeyProbes(nullptr));
    ASSERT_FALSE(report.ok);
    EXPECT_EQ(report.fault, "error log: Boom: the counter went below zero");
    ASSERT_FALSE(report.recent.empty());
    // The run stops at the event that caused the fault, so the last entry of recent has to be the
    // tap on Boom.
    EXPECT_NE(report.recent.back().find("tap Canvas/Screen/Boom"), std::string::npos)
        << report.recent.back();
    const std::string text = Monkey::Describe(report, {2000, 5});
    EXPECT_NE(text.find("replay: shape-puzzle --headless --size 640x360 --monkey 2000 --seed 5"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("fault at event " + std::to_string(report.eventsRun) + " of 2000"),
              std::string::npos);
    EXPECT_TRUE(report.reached.contains("Canvas/Screen"));
    // What else the run was started with is part of its replay.
    EXPECT_NE(Monkey::Describe(report, {2000, 5, 10, "--offline"}).find("--seed 5 --offline\n"),
              std::string::npos);
}

TEST_F(MonkeyTest, ErrorLinesOfOutsideFailuresAreNotFaults) {
    // The flag says whether the line counts as an outside failure. The first four come from ads,
    // messaging or downloads; the last two are the game's own errors and must stay faults.
    const std::pair<const char*, bool> lines[] = {
        {"<color=red>Ads log [Interstitial]:</color> failed to load: no fill", true},
        {"FCM token request failed: no network", true},
        {"Could not resolve all Firebase dependencies: unavailable", true},
        {"Error: download of https://ads.example/icon.png failed", true},
        {"DataManager: the record under \"STORAGE PICTURE\" cannot be read", false},
        {"ObjectPool: the template object is gone, nothing to clone", false},
    };
    for (const auto& [line, outside] : lines) {
        // The markup is stripped first, so the color tags around the ads prefix play no part in
        // the match.
        EXPECT_EQ(IsOutsideFailure(StripRichText(line)), outside) << line;
    }
    AddQuietButton();
    AddButton("NoFill", {400, -200},
              [] { Log::Error("<color=red>Ads log [Banner]:</color> failed to load"); });
    const MonkeyReport report = Run(400, 2, GameMonkeyProbes(nullptr));
    EXPECT_TRUE(report.ok) << report.fault;
    // All 400 events ran, so the error lines of NoFill did not cut the run short.
    EXPECT_EQ(report.eventsRun, 400);
}

TEST_F(MonkeyTest, ErrorsLoggedBeforeTheRunAreFaultsToo) {
    AddQuietButton();
    // The capture has to exist before the error is logged, since it is what carries the line into
    // the run.
    LogCapture earlier;
    Log::Error("Scene: the home screen has no play button");
    const MonkeyReport report = Run(50, 1, GameMonkeyProbes(&earlier));
    ASSERT_FALSE(report.ok);
    EXPECT_EQ(report.fault, "error log: Scene: the home screen has no play button");
    // The earlier error is noticed at the first event, not after all 50.
    EXPECT_EQ(report.eventsRun, 1);
}

TEST_F(MonkeyTest, QuittingRestartsTheGameOnTheSameRecordsAndTheRunGoesOn) {
    // Kept in rebuild so that each restart gets the same two buttons. SetUp made only an empty
    // screen, so the test also calls it once itself for the first scene.
    rebuild = [this] {
        AddQuietButton();
        AddButton("Leave", {400, -200}, [] { Application::Quit(); });
    };
    rebuild();
    // Written after SetUp's discard and never written again by the scene, so finding the same text
    // after the run shows that the restarts kept the records.
    PlayerPrefs::SetString(Const::SETTING_STORAGE, "{\"muteSound\":true}");
    const MonkeyReport report = Run(1500, 6, GameMonkeyProbes(nullptr));
    ASSERT_TRUE(report.ok) << report.fault;
    EXPECT_EQ(report.eventsRun, 1500);
    EXPECT_GT(report.restarts, 2);
    EXPECT_EQ(report.restarts, restarts);
    EXPECT_EQ(PlayerPrefs::GetString(Const::SETTING_STORAGE), "{\"muteSound\":true}");
    EXPECT_NE(Monkey::Describe(report, {1500, 6}).find("restarts: " + std::to_string(restarts)),
              std::string::npos);
}

TEST_F(MonkeyTest, ARecordBrokenByQuittingIsAFault) {
    AddQuietButton();
    GameObject::Create("Saver")->AddComponent<BreaksTheRecordOnQuit>();
    const MonkeyReport report = Run(100, 1, GameMonkeyProbes(nullptr));
    ASSERT_FALSE(report.ok);
    EXPECT_EQ(
        report.fault.rfind("after quitting: stored records: STORAGE PICTURE does not parse", 0), 0u)
        << report.fault;
    // All 100 events ran without a fault; the broken record only appears when the game quits at
    // the end.
    EXPECT_EQ(report.eventsRun, 100);
}

TEST_F(MonkeyTest, TheSameSeedGivesTheSameEvents) {
    std::map<std::string, int> taps;
    // Each run gets a new engine and an empty tally, so the seed is the only thing that differs
    // between calls. The result pairs the last events with the taps per button, and both must
    // match for equal seeds.
    const auto run = [&](std::uint32_t seed) {
        Fresh();
        taps.clear();
        const std::pair<const char*, float> buttons[] = {{"A", -500}, {"B", 0}, {"C", 500}};
        for (const auto& [name, x] : buttons) {
            AddButton(name, {x, -250}, [&taps, name = std::string(name)] { ++taps[name]; });
        }
        const MonkeyReport report = Run(300, seed, {});
        return std::make_pair(report.recent, taps);
    };
    const auto first = run(11), again = run(11), other = run(12);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // The at calls throw for a missing key, so this also requires that each of the three buttons
    // was tapped at least once.
    EXPECT_GT(first.second.at("A") + first.second.at("B") + first.second.at("C"), 30);
}

TEST_F(MonkeyTest, DragsReachPiecesAndAimedDragsLandNearTheirAim) {
    AddQuietButton();
    GameObject* piece = Box(screen, "Piece", {-300, -300}, {160, 160});
    DragCounter::Record drags;
    piece->AddComponent<DragCounter>(&drags);
    const Vector2 aim{500, 250};
    MonkeyProbes probes;
    // The start point is worked out whenever the monkey asks for aims, from where the piece is
    // then. The result is dereferenced unchecked, so the piece must have a screen point throughout
    // the run.
    probes.aims.push_back([piece] {
        const auto from = UiHarness::ScreenPointOf(piece);
        return std::vector<MonkeyDrag>{{*from, {500, 250}, "Piece to its place"}};
    });
    const MonkeyReport report = Run(600, 4, std::move(probes));
    ASSERT_TRUE(report.ok) << report.fault;
    EXPECT_GT(drags.begun, 20);
    int nearAim = 0;
    for (const Vector2 drop : drags.drops) {
        // Aimed drops may miss by up to 20, the limit included: a drop at (512, 234) is off by 12
        // and 16, a distance of exactly 20, and counts.
        if (Vector2::Distance(drop, aim) <= 20) ++nearAim;
    }
    EXPECT_GT(nearAim, 10);
    // Some drops must land elsewhere, which shows that the monkey also makes drags that do not
    // follow the aim.
    EXPECT_LT(nearAim, static_cast<int>(drags.drops.size()));
}

TEST_F(MonkeyTest, ASettledCheckMayFailForAWhileButNotForGood) {
    AddQuietButton();
    // Busy: the game is at work for 4 s after each tap (less than the settle time).
    int busyTaps = 0;
    std::uint64_t busyUntil = 0;
    AddButton("Busy", {400, -200}, [&] {
        ++busyTaps;
        // A tap at frame 1000 makes the check fail up to frame 1239 and pass from 1240. Another
        // tap while busy moves the end further out.
        busyUntil = Time::frameCount() + 240;
    });
    // Stick: once the game was busy a few times, the next tap leaves it stuck for good.
    bool stuck = false;
    // A latch: with two busy taps a tap here changes nothing, from three on it sets stuck, and
    // nothing clears it again.
    AddButton("Stick", {0, -200}, [&] { stuck = stuck || busyTaps >= 3; });
    MonkeyProbes probes;
    probes.checks.push_back(
        {"busy", MonkeyCheck::Kind::Settled, [&]() -> std::optional<std::string> {
             if (Time::frameCount() < busyUntil) return "still busy";
             return std::nullopt;
         }});
    probes.checks.push_back(
        {"switch", MonkeyCheck::Kind::Settled, [&]() -> std::optional<std::string> {
             if (stuck) return "the switch stays on";
             return std::nullopt;
         }});
    const MonkeyReport report = Run(5000, 8, std::move(probes));
    ASSERT_FALSE(report.ok);
    // The fault must name switch. If it named busy, a check that was only failing for a while
    // would have been taken for a permanent one.
    EXPECT_EQ(report.fault, "stuck: switch: the switch stays on");
    EXPECT_GE(busyTaps, 3);
}

TEST_F(MonkeyTest, TheGameChecksFindEachStuckStateAndBadRecord) {
    struct Case {
        const char* button;
        // The screen is passed in rather than captured, because the table is built once while
        // Fresh makes a new screen for each case.
        std::function<void(GameObject* screen)> fault;
        // Compared as a prefix of the fault, so details after it may vary.
        const char* expected;
    };
    const Case cases[] = {
        {"Corrupt",
         [](GameObject*) { PlayerPrefs::SetString(Const::ITEM_STORAGE, "{\"sbsItems\":["); },
         "stored records: STORAGE PICTURE does not parse"},
        {"BadSetting",
         [](GameObject*) {
             // This is well-formed JSON, but with a string where the setting is a boolean; a value
             // of the wrong type has to be reported like broken text.
             PlayerPrefs::SetString(Const::SETTING_STORAGE, "{\"muteSound\":\"loud\"}");
         },
         "stored records: STORAGE SETTING does not parse"},
        {"Lock", [](GameObject*) { GameManager::Ins()->SetDragIngame(false); },
         "stuck: drag lock: GameManager::DragIngame is false with no drag in progress"},
        {"Cover",
         [](GameObject* screen) {
             // Created under the canvas after Screen, as its sibling, so it is drawn on top.
             // Anchors from 0 to 1 with no extra size stretch it over the whole canvas, and its
             // image takes the presses meant for the buttons below.
             GameObject* cover = GameObject::Create("Cover", screen->Parent());
             auto* rect = cover->AddComponent<RectTransform>();
             rect->SetAnchors({0, 0}, {1, 1});
             rect->SetSizeDelta({0, 0});
             cover->AddComponent<UI::Image>();
         },
         "stuck: way out: nothing on the screen can be tapped; shown: Canvas/Screen, Canvas/Cover"},
        {"Blank", [](GameObject* screen) { screen->SetActive(false); },
         "stuck: way out: nothing on the screen can be tapped; shown: nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case starts over, as the fault of the one before would otherwise still be there.
        // The GameManager goes with the old engine and is created again below.
        Fresh();
        GameObject::Create("GameManager")->AddComponent<GameManager>();
        AddQuietButton();
        // Read after Fresh and captured by value, so the click acts on this case's screen.
        GameObject* on = screen;
        AddButton(c.button, {400, -200}, [&c, on] { c.fault(on); });
        const MonkeyReport report = Run(3000, 3, GameMonkeyProbes(nullptr));
        // An expectation rather than an assertion, so one failing case does not keep the others
        // from running.
        EXPECT_FALSE(report.ok);
        EXPECT_EQ(report.fault.rfind(c.expected, 0), 0u) << report.fault;
    }
}

TEST_F(MonkeyTest, TheNavigatorShowingNoScreenIsStuck) {
    // The navigator's canvas holds the screen; the harmless button sits on a canvas of its own,
    // so something can still be tapped once the screen is gone.
    GUIManagerRefs refs;
    refs.canvas = ObjectRef<GameObject>(canvas);
    GameObject::Create("GUIManager")->AddComponent<GUIManager>(refs);
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<CanvasScaler>();
    // The higher sorting order puts this canvas above the navigator's, so its button can be
    // reached whatever the screen below shows.
    overlay->AddComponent<Canvas>()->SetSortingOrder(5);
    Box(overlay, "Quiet", {-600, 300}, {200, 200})->AddComponent<UI::Button>();
    GameObject* on = screen;
    AddButton("Vanish", {400, -200}, [on] { on->SetActive(false); });
    // The navigator asks for the banner, whose settings this bare scene lacks (an error line).
    MonkeyProbes probes = GameMonkeyProbes(nullptr);
    // Only the check named "error log" is dropped; the others stay, among them the one expected to
    // report the missing screen.
    std::erase_if(probes.checks,
                  [](const MonkeyCheck& check) { return check.name == "error log"; });
    const MonkeyReport report = Run(3000, 2, std::move(probes));
    ASSERT_FALSE(report.ok);
    EXPECT_EQ(report.fault.rfind("stuck: a screen shown: the navigator shows no screen", 0), 0u)
        << report.fault;
}

TEST_F(MonkeyTest, ACrashEndsTheProcessWithOneAndTheSeed) {
    AddQuietButton();
    AddButton("Crash", {400, -200}, [] { std::raise(SIGSEGV); });
    // In this style the child process runs the test binary again from the start up to the death
    // statement, instead of continuing from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // ExitedWithCode matches only a normal exit, so the signal must be caught and turned into exit
    // code 1; a process killed by SIGSEGV would fail here. The pattern is searched for in the
    // child's error output.
    EXPECT_EXIT(Run(3000, 9, {}), ::testing::ExitedWithCode(1),
                "monkey: crash.* at event [0-9]+; replay: shape-puzzle --headless --size 640x360 "
                "--monkey 3000 --seed 9");
}

TEST(MonkeyScene, OnlyWhatAPressReachesIsTouchable) {
    UiHarness harness(1, 640, 360);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    const auto box = [&](const char* name, Vector2 at, bool button) {
        GameObject* object = GameObject::Create(name, canvas);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta({200, 200});
        object->AddComponent<UI::Image>();
        if (button) object->AddComponent<UI::Button>();
        return object;
    };
    // Each box but the first fails in its own way: covered by a later one, no button, outside the
    // view, inactive. That leaves Open as the only tap.
    box("Open", {-500, 0}, true);
    box("Covered", {0, 0}, true);
    box("Cover", {0, 0}, false);  // drawn after, on top
    box("OffScreen", {3000, 0}, true);
    box("Hidden", {500, 0}, true)->SetActive(false);
    harness.StepFrame();
    const Touchables found = FindTouchables();
    ASSERT_EQ(found.taps.size(), 1u);
    EXPECT_EQ(PathOf(found.taps[0].object), "Canvas/Open");
    EXPECT_TRUE(found.drags.empty());
    // Being shown is a weaker condition than being touchable: covered and off-screen boxes are
    // listed too, in creation order, and only the inactive one is left out.
    EXPECT_EQ(ShownScreens(), (std::vector<std::string>{"Canvas/Open", "Canvas/Covered",
                                                        "Canvas/Cover", "Canvas/OffScreen"}));
    harness.Quit();
}

}  // namespace
}  // namespace ShapePuzzle
