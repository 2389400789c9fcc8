/*
 * Drives ScriptRunner with short script texts and checks the clicks, frames, log lines and files
 * they leave behind. A fixture builds the sample scene on a UiHarness, and Host passes the
 * runner's frame steps to that harness while counting them, so a test can state a command's exact
 * cost in frames. Run makes a new runner for its text, but the scene, the harness log, the click
 * count and the frame count last for the whole test. Time scale, frame hooks and media services
 * are reached through static calls, so a test that changes one of them undoes it.
 */
#include "app/script_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/frame_meter.h"
#include "app/sample_scene.h"
#include "engine/backend/backend.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/data_folder.h"
#include "engine/io/player_prefs.h"
#include "engine/media/image.h"
#include "engine/media/media_services.h"
#include "engine/media/silent_audio_device.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_harness.h"

namespace ShapePuzzle {
namespace {
using namespace Engine;

// Adds a frame count and a stop switch to the harness. A stop is requested as soon as frames
// reaches stopAfter, and the request stays up until one of the two is changed, so a command that
// must tidy up can still step frames after it.
class Host final : public ScriptHost {
public:
    explicit Host(UiHarness& harness) : m_harness(harness) {}
    void StepFrame() override {
        ++frames;
        m_harness.StepFrame();
    }
    int StopRequested() const override { return frames >= stopAfter ? SIGTERM : 0; }
    int frames = 0;
    int stopAfter = 1 << 30;  // the frame after which a stop signal "arrives"

private:
    UiHarness& m_harness;
};

// A file that cannot be opened comes back as an empty string, so the caller's comparison fails
// instead of an exception being thrown.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    // A folder of this process: other build folders run the same tests at the same time.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("sp_script_" + std::to_string(getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Set before the test touches preferences, so that what it saves lands in its own folder.
        DataFolder::SetOverride(folder / "data");
        PlayerPrefs::Discard();
        Tweens::Install();
        BuildSampleScene();
        // Stepped through the harness and not through the host, so host.frames is still 0 when the
        // test body starts.
        harness.StepFrame();
        button = harness.Find("Canvas/PlayButton")->GetComponent<UI::Button>();
        button->onClick().AddListener([this] { ++clicks; });
    }
    void TearDown() override {
        // The order matters: preferences are dropped, then the override is lifted, then the folder
        // is deleted, so nothing points at the folder once it is gone.
        PlayerPrefs::Discard();
        DataFolder::ClearOverride();
        std::filesystem::remove_all(folder);
    }
    // The runner lives only for this call, and its place in the log goes with it; a test that
    // needs that place kept across texts makes its own runner. "test.txt" is just the name put
    // before the line number in messages.
    ScriptResult Run(const std::string& text) {
        ScriptRunner runner(host, &harness.Log(), "test.txt");
        return runner.RunText(text);
    }

    UiHarness harness;
    // Keeps a reference to harness, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    Host host{harness};
    std::filesystem::path folder;
    UI::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScriptRunnerTest, TapsByPathAndByCoordinatesWithCommentsAndBlankLines) {
    const ScriptResult result =
        Run("# taps\n"
            "\n"
            "tap Canvas/PlayButton   # by path\n"
            "tap 960,180\n"     // the button's centre, origin bottom-left
            "tap 100,1000\n");  // nothing there
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(clicks, 2);
    // A tap takes two frames, even the one that hits nothing: 3 x 2 = 6.
    EXPECT_EQ(host.frames, 6);
}

TEST_F(ScriptRunnerTest, PressMoveReleaseAndDragStepFrames) {
    // The move goes only five units right and up from the button's centre at 960,180, so the
    // release is still on the button and counts as a click.
    EXPECT_TRUE(Run("press Canvas/PlayButton\nmove 965,185\nrelease\n").ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Run("drag Canvas/PlayButton 1500,900\n").ok);
    EXPECT_EQ(clicks, 1);  // released away from the button
    // One frame each for press, move and release, then twelve for the drag; the count runs on
    // across both Run calls.
    EXPECT_EQ(host.frames, 3 + 12);
}

TEST_F(ScriptRunnerTest, WaitsCountGameTimeAndRealTime) {
    const double start = Time::time();
    EXPECT_TRUE(Run("wait 0.5\n").ok);
    EXPECT_NEAR(Time::time() - start, 0.5, 1e-6);
    // At scale 0 game time stands still, so the wait below can finish on time only by counting
    // unscaled time.
    Time::SetTimeScale(0);
    const double realStart = Time::unscaledTime();
    EXPECT_TRUE(Run("wait-real 0.25\n").ok);
    EXPECT_NEAR(Time::unscaledTime() - realStart, 0.25, 1e-6);
    // The scale is not part of the fixture, so left at 0 it would freeze game time for later tests
    // in this process.
    Time::SetTimeScale(1);
}

TEST_F(ScriptRunnerTest, WaitUntilStepsUntilTheObjectIsShownOrFailsAfterItsRealTime) {
    // Shown by a worker thread after a while of real time, as start-up does.
    GameObject* later = GameObject::Create("Later", harness.Find("Canvas"));
    later->SetActive(false);
    std::atomic<bool> ready = false;
    // The worker only sets the flag. The hook below calls SetActive, so the scene is touched just
    // by the thread that steps frames.
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ready = true;
    });
    FrameHooks::Set("test.later", FramePhase::Input, [&] {
        if (ready) later->SetActive(true);
    });
    const ScriptResult shown = Run("wait-until Canvas/Later 5\n");
    worker.join();
    // The hook refers to locals, and ready stays true from here on: left in place, it would show
    // the object again in the next part and outlive what it refers to.
    FrameHooks::Remove("test.later");
    EXPECT_TRUE(shown.ok) << shown.message;
    EXPECT_TRUE(later->ActiveInHierarchy());

    later->SetActive(false);
    const auto start = std::chrono::steady_clock::now();
    // The tap on the second line would raise clicks if the failed wait let the script go on.
    const ScriptResult missing = Run("wait-until Canvas/Later 0.2\ntap Canvas/PlayButton\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "test.txt:1: 'Canvas/Later' was not shown within 0.2 s");
    EXPECT_FALSE(Run("wait-until Canvas/Nowhere 0.05\n").ok);
    EXPECT_EQ(clicks, 0);
    const ScriptResult bad = Run("wait-until Canvas/Later soon\n");
    EXPECT_EQ(bad.message, "test.txt:1: 'soon' is not a number of seconds");
}

TEST_F(ScriptRunnerTest, WaitLogTakesTheNextLineWithTheTextOrFailsAfterItsRealTime) {
    // One line before the script starts, one logged by a later frame; tags are not matched.
    Log::Info("<color=green>Ads log [x]:</color> loaded");
    int frame = 0;
    FrameHooks::Set("test.log", FramePhase::Input, [&] {
        if (++frame == 5) Log::Info("<color=green>Ads log [x]:</color> loaded");
    });
    // The first wait takes the line already in the log without stepping, so the second one alone
    // accounts for the five frames.
    const ScriptResult both =
        Run("wait-log \"Ads log [x]: loaded\" 5\n"
            "wait-log \"Ads log [x]: loaded\" 5\n");
    EXPECT_TRUE(both.ok) << both.message;
    EXPECT_GE(frame, 5);  // the second wait stepped until the frame that logged it
    EXPECT_EQ(host.frames, 5);

    // One runner serves the next three waits. It starts at the top of the log, so it finds both
    // old lines again; having passed them, it has nothing left for the third wait.
    ScriptRunner runner(host, &harness.Log(), "test.txt");
    EXPECT_TRUE(runner.RunText("wait-log loaded 1\nwait-log loaded 1\n").ok);
    const ScriptResult third = runner.RunText("wait-log loaded 0.1\n");
    FrameHooks::Remove("test.log");
    EXPECT_FALSE(third.ok);
    EXPECT_EQ(third.message, "test.txt:1: no further log line with 'loaded' within 0.1 s");
    EXPECT_EQ(Run("wait-log loaded later\n").message,
              "test.txt:1: 'later' is not a number of seconds");
}

TEST_F(ScriptRunnerTest, ShowActivatesAHiddenObjectInFrontOfItsSiblings) {
    GameObject* canvas = harness.Find("Canvas");
    GameObject* hidden = GameObject::Create("Hidden", canvas);
    // A later sibling, so that Hidden is not already the last child, which would let the order
    // check below pass without any move.
    GameObject::Create("After", canvas);
    hidden->SetActive(false);
    const int frames = host.frames;
    const ScriptResult shown = Run("show Canvas/Hidden\n");
    EXPECT_TRUE(shown.ok) << shown.message;
    EXPECT_TRUE(hidden->ActiveInHierarchy());
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), hidden);
    EXPECT_EQ(host.frames, frames + 1);
    EXPECT_EQ(Run("show Canvas/Nowhere\n").message, "test.txt:1: no object at 'Canvas/Nowhere'");
}

TEST_F(ScriptRunnerTest, FrameTimesWritesTheFramesSinceTheLastOneAndNeedsTheMeter) {
    // Runs before Install, so the command has no meter to read.
    EXPECT_EQ(Run("frame-times " + (folder / "none.txt").string() + "\n").message,
              "test.txt:1: frame-times needs the game started with --frame-times");
    FrameMeter::Install();
    // Thirty frames for 0.5 s means 1/60 s a frame, so 0.1 s is six. The first report holds the
    // gaps between 30 frames, which is 29; the second holds 6, because its first gap reaches back
    // to the last frame of the first stretch.
    const ScriptResult result =
        Run("wait 0.5\nframe-times " + (folder / "a.txt").string() + "\nwait 0.1\nframe-times " +
            (folder / "b.txt").string() + "\n");
    FrameMeter::Uninstall();
    EXPECT_TRUE(result.ok) << result.message;
    // Thirty frames, the first of them starting the meter, then six.
    const std::string first = ReadAll(folder / "a.txt");
    EXPECT_EQ(first.substr(0, first.find('\n')), "frames\t29");
    EXPECT_NE(first.find("\nmedian_ms\t"), std::string::npos);
    EXPECT_NE(first.find("\np95_ms\t"), std::string::npos);
    EXPECT_NE(first.find("\nmax_ms\t"), std::string::npos);
    const std::string second = ReadAll(folder / "b.txt");
    EXPECT_EQ(second.substr(0, second.find('\n')), "frames\t6");
}

TEST_F(ScriptRunnerTest, BackRaisesTheBackEvent) {
    int backs = 0;
    const auto id = Input::back.Subscribe([&] { ++backs; });
    EXPECT_TRUE(Run("back\nback\n").ok);
    EXPECT_EQ(backs, 2);
    // The handler refers to a local variable and Input::back outlasts the test, so it must be
    // taken off.
    Input::back.Unsubscribe(id);
}

TEST_F(ScriptRunnerTest, ErrorsNameTheLineAndStopTheRun) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"tap Canvas/PlayButton\njump 3\ntap Canvas/PlayButton\n", 2,
         "test.txt:2: unknown command 'jump'"},
        {"wait\n", 1, "test.txt:1: 'wait' takes 1 argument(s), got 0"},
        {"wait soon\n", 1, "test.txt:1: 'soon' is not a number of seconds"},
        {"release now\n", 1, "test.txt:1: 'release' takes 0 argument(s), got 1"},
        {"\n# fine\ntap Canvas/PlayButton\ntap Canvas/NoSuchThing\ntap Canvas/PlayButton\n", 4,
         "test.txt:4: no object at 'Canvas/NoSuchThing'"},
        {"drag Canvas/PlayButton Nowhere\n", 1, "test.txt:1: no object at 'Nowhere'"},
    };
    for (const Case& c : cases) {
        // The fixture's count would otherwise run on from case to case. The fifth case clicks once
        // before it fails, hence the limit of 1 below.
        clicks = 0;
        const ScriptResult result = Run(c.script);
        EXPECT_FALSE(result.ok) << c.script;
        EXPECT_EQ(result.line, c.line) << c.script;
        EXPECT_EQ(result.message, c.message);
        // A failure is reported twice, in the result and as an error in the log, with the same
        // text.
        EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, c.message));
        EXPECT_LE(clicks, 1) << "commands after the failing line must not run";
    }
    EXPECT_EQ(clicks, 0);  // syntax errors run nothing at all
}

TEST_F(ScriptRunnerTest, AnUnknownCommandReachingTheRunnerFailsInsteadOfQuitting) {
    // Commands built by hand skip Parse's check: the runner itself refuses what it cannot run.
    ScriptRunner runner(host, &harness.Log(), "built.txt");
    const ScriptResult result =
        runner.Run({{1, "jump", {}}, {2, "tap", {"Canvas/PlayButton"}}});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.quit);
    EXPECT_EQ(result.line, 1);
    EXPECT_EQ(result.message, "built.txt:1: unknown command 'jump'");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, QuitEndsTheRunEarly) {
    const ScriptResult result = Run("quit\ntap Canvas/PlayButton\n");
    EXPECT_TRUE(result.ok);
    // A quit is a success with a flag of its own, so a caller can tell it from a script that ran
    // to its end.
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, DumpPrefsWritesKeyTabValueLines) {
    PlayerPrefs::SetString("STORAGE PICTURE", "{\"a\":[1,2]}\ttabbed");
    PlayerPrefs::SetInt("NO_ADS", 1);
    PlayerPrefs::Save();
    const auto path = folder / "out" / "prefs.txt";
    EXPECT_TRUE(Run("dump-prefs " + path.string() + "\n").ok);
    // NO_ADS comes first although it was set second: the lines are in key order. The tab inside
    // the value is written as it is, so a reader has to split at the first tab. The command also
    // made the folder "out", which the test did not.
    EXPECT_EQ(ReadAll(path), "NO_ADS\t1\nSTORAGE PICTURE\t{\"a\":[1,2]}\ttabbed\n");
}

TEST_F(ScriptRunnerTest, DumpLogWritesTheLinesWithoutTags) {
    Log::Warning("<color=red>Ads log [x]:</color> failed");
    const auto path = folder / "log.txt";
    EXPECT_TRUE(Run("tap Canvas/PlayButton\ndump-log " + path.string() + "\n").ok);
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("Warning: Ads log [x]: failed\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Info: Sample: play button tapped\n"), std::string::npos) << text;
}

TEST_F(ScriptRunnerTest, DumpAudioWritesWhatTheSilentDeviceSoundedAndRefusesOtherDevices) {
    const auto path = folder / "audio.txt";
    MediaServices::SetAudio(nullptr);
    EXPECT_FALSE(Run("dump-audio " + path.string() + "\n").ok);
    SilentAudioDevice device;
    MediaServices::SetAudio(&device);
    const auto music = device.AddClip(10.0, "menu_music");
    const auto touch = device.AddClip(0.1, "touch");
    device.Play(music.id, true, 1.0f);
    device.Play(touch.id, false, 1.0f);
    // Half a second outlasts the 0.1 s touch but not the 10 s looping music.
    device.Update(0.5);
    const bool ok = Run("dump-audio " + path.string() + "\n").ok;
    // The device is a local, so it is detached before it is destroyed, and before any check.
    MediaServices::SetAudio(nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadAll(path), "menu_music\t1\t1\ntouch\t1\t0\n");
}

TEST_F(ScriptRunnerTest, ScreenshotWritesAPngOfTheFrame) {
    BackendOptions options;
    options.headless = true;
    std::string error;
    auto backend = CreateBackend(options, &error);
    ASSERT_TRUE(backend) << error;
    backend->InstallMediaServices();
    const auto path = folder / "shots" / "sample.png";
    // The path is quoted here and bare in the second run: an argument may be written either way.
    const ScriptResult result = Run("screenshot \"" + path.string() + "\"\n");
    EXPECT_TRUE(result.ok) << result.message;
    const auto image = ImageCodec::LoadFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1920);
    EXPECT_EQ(image->height, 1080);
    // The services go before the backend that supplied them is shut down. The next run then has no
    // renderer, which is the failure it checks.
    MediaServices::Reset();
    backend->Shutdown();
    const ScriptResult without = Run("screenshot " + (folder / "none.png").string() + "\n");
    EXPECT_FALSE(without.ok);
    EXPECT_NE(without.message.find("screenshot failed: no renderer"), std::string::npos);
}

TEST_F(ScriptRunnerTest, AStopRequestEndsTheRunAfterTheFrameInProgress) {
    struct Case {
        const char* script;
        int stopAfter;
        int frames;  // frames stepped in all
        int line;
    };
    const Case cases[] = {
        {"wait-real 1e9\ntap Canvas/PlayButton\n", 5, 5, 1},
        {"wait 1e9\n", 3, 3, 1},
        // A drag cut short still releases the pointer: press, then release, no moves.
        {"tap Canvas/PlayButton\ndrag Canvas/PlayButton 1500,900\n", 3, 4, 2},
        {"tap Canvas/PlayButton\ntap Canvas/PlayButton\ntap Canvas/PlayButton\n", 2, 2, 1},
    };
    for (const Case& c : cases) {
        // The stop depends on this count, so a value left over from the case before could stop the
        // next one at once.
        host.frames = 0;
        host.stopAfter = c.stopAfter;
        const ScriptResult result = Run(c.script);
        EXPECT_FALSE(result.ok) << c.script;
        EXPECT_EQ(result.stopSignal, SIGTERM) << c.script;
        EXPECT_EQ(result.line, c.line) << c.script;
        EXPECT_EQ(host.frames, c.frames) << c.script;
        EXPECT_NE(result.message.find("stopped by a signal"), std::string::npos) << c.script;
    }
    EXPECT_EQ(clicks, 2);  // the taps that ran before the stops: one in each of the last two cases
}

TEST_F(ScriptRunnerTest, WaitRealHasTheSameFrameCapAsWait) {
    const ScriptResult result = Run("wait-real 1e9\n");
    // Reaching the cap ends the wait with a warning and not a failure, so a script goes on to its
    // next line.
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(host.frames, ScriptRunner::kMaxWaitFrames);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "test.txt:1: real time did not reach"));
}

TEST_F(ScriptRunnerTest, AScriptFileThatCannotRunIsRefusedWithItsPath) {
    const auto write = [&](const char* name, const char* text) {
        const auto path = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is used.
        std::ofstream(path) << text;
        return path;
    };
    struct Case {
        std::filesystem::path path;
        const char* why;
    };
    const Case cases[] = {
        {folder, ": is a folder, not a script file"},
        {folder / "missing.txt", ": cannot read the script"},
        {write("empty.txt", ""), ": the script holds no command"},
        {write("comments.txt", "# only a comment\n\n   \n"), ": the script holds no command"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptRunner::LoadFile(c.path, &error).has_value()) << c.path;
        EXPECT_EQ(error, c.path.string() + c.why);
        const ScriptResult result = ScriptRunner::RunFile(host, &harness.Log(), c.path);
        EXPECT_FALSE(result.ok) << c.path;
        EXPECT_EQ(result.message, error);
    }
    std::string error;
    EXPECT_EQ(ScriptRunner::LoadFile(write("ok.txt", "back\n"), &error), "back\n");
    // Neither a load nor a refused run steps a frame.
    EXPECT_EQ(host.frames, 0);
}

}  // namespace
}  // namespace ShapePuzzle
