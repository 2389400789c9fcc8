#include "app/app_main.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "app/app_options.h"
#include "app/frame_meter.h"
#include "app/game_monkey.h"
#include "app/scenes.h"
#include "app/script_runner.h"
#include "app/stop_signals.h"
#include "app/tree_dump.h"
#include "engine/backend/backend.h"
#include "engine/core/application.h"
#include "engine/core/background_task.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/core/log_capture.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/service_stack.h"
#include "engine/core/time.h"
#include "engine/io/data_folder.h"
#include "engine/io/data_folder_lock.h"
#include "engine/io/files.h"
#include "engine/io/network_reachability.h"
#include "engine/io/persistent_storage.h"
#include "engine/io/player_prefs.h"
#include "engine/media/media_services.h"
#include "engine/tween/tweens.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_system.h"
#include "qor/admob/ads_admob.h"
#include "qor/init/outside_services.h"
#include "services/ad_network/ad_network_sdk.h"
#include "services/ad_network/ui_ad_presenter.h"

namespace ShapePuzzle {
namespace {
using namespace Engine;

constexpr const char* kBackendHook = "app.backend";
constexpr const char* kStopHook = "app.stop";

// The compiled content: $SP_CONTENT_DIR; else, from the binary's folder, the installed layout
// (bin/../share/shape-puzzle) or the build's ("content" beside the app's folder); in a browser,
// the page's packaged "/content".
std::filesystem::path ContentFolder() {
    if (const char* env = std::getenv("SP_CONTENT_DIR"); env && *env) return env;
#ifdef __EMSCRIPTEN__
    return "/content";
#endif
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "content";
    const auto prefix = exe.parent_path().parent_path();
    const auto installed = prefix / "share" / "shape-puzzle";
    if (std::filesystem::is_regular_file(installed / "catalogue.json", ec)) return installed;
    return prefix / "content";
}

void UseContent() {
    const auto folder = ContentFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Warning("No content folder at " + folder.string() + ": pictures show as plain shapes");
        return;
    }
    Resources::SetRoot(folder);
    SpriteRegistry::AddSearchFolder(folder / "sprites");
}

class HarnessHost final : public ScriptHost {
public:
    explicit HarnessHost(UiHarness& harness) : m_harness(harness) {}
    void StepFrame() override { m_harness.StepFrame(); }
    int StopRequested() const override { return StopSignals::Received(); }

private:
    UiHarness& m_harness;
};

// Frames at the target pace on the real clock, for scripts shown in a window.
class WindowHost final : public ScriptHost {
public:
    WindowHost(Runtime& runtime, Clock& clock) : m_runtime(runtime), m_clock(clock) {}
    void StepFrame() override {
        m_clock.SleepUntil(m_next);
        m_runtime.RunFrame();
        m_next = m_clock.Now() + 1.0 / 60.0;
    }
    int StopRequested() const override { return StopSignals::Received(); }

private:
    Runtime& m_runtime;
    Clock& m_clock;
    double m_next = 0;
};

// Headless runs step a virtual clock as fast as the machine goes, while the service stand-ins
// answer after wall-clock latencies: a script's waits would pass before the answers come. So
// headless runs make the stand-ins answer at once unless the environment already says otherwise.
void AnswerServicesAtOnce() {
    ::setenv("SP_ANALYTICS_CHECK_LATENCY_MS", "0", 0);
    ::setenv("SP_PUSH_LATENCY_MS", "0", 0);
    ::setenv("SP_ADS_LATENCY_MS", "0", 0);
}

// The log of this run goes to "shape-puzzle.log" in the data folder; the previous run's log is
// kept beside it as "shape-puzzle.previous.log", so the file never grows without bound. Only a
// run that really starts opens it, so bad invocations never rotate a good run's log away. A
// second instance on the folder writes its own "shape-puzzle.read-only.log" instead.
void OpenLogFile(bool readOnly) {
    const auto folder = DataFolder::Path();
    std::error_code ec;
    const auto file = folder / (readOnly ? "shape-puzzle.read-only.log" : "shape-puzzle.log");
    if (readOnly) {
        std::filesystem::remove(file, ec);
    } else {
        std::filesystem::rename(file, folder / "shape-puzzle.previous.log", ec);
    }
    if (!Log::OpenFile(file)) Log::Warning("Cannot write the log file in " + folder.string());
}

#ifndef __EMSCRIPTEN__
// A window needs a display; without one SDL falls back to an invisible offscreen window and the
// game looks hung. SDL_VIDEODRIVER set by hand means the user chose a driver.
bool DisplayMissing() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
}
#endif

// Takes the data folder for this process; a second game on it runs without saving.
bool TakeDataFolder() {
    const auto folder = DataFolder::Path();
    std::optional<long> holder;
    if (DataFolderLock::Acquire(folder, &holder)) return true;
#ifdef __EMSCRIPTEN__
    const std::string who = "another tab of Shape Puzzle";
    std::fprintf(stderr,
                 "shape-puzzle: %s is using this browser's store; this one runs without saving "
                 "progress (close the other tab to save here)\n",
                 who.c_str());
#else
    const std::string who =
        "another Shape Puzzle" + (holder ? " (process " + std::to_string(*holder) + ")" : "");
    std::fprintf(stderr,
                 "shape-puzzle: %s is using the data folder %s; this one runs without saving "
                 "progress (close the other one, or use --data-dir DIR)\n",
                 who.c_str(), folder.string().c_str());
#endif
    PlayerPrefs::SetReadOnly(who + " is using this data folder");
    return false;
}

// The ad network's banners and full-screen ads drawn with the engine's UI over the game. Made
// after the engine loop and gone before it, so its objects go while the scene still runs. A
// headless run that asked the stand-in to finish every full-screen ad at once
// (SP_ADS_HEADLESS_AUTO) keeps the built-in presenter, which does that.
class AdOverlay {
public:
    AdOverlay(Services::Ads::AdNetworkSdk& sdk, bool headless) : m_sdk(sdk) {
        if (headless && sdk.Settings().headlessAuto != Services::Ads::HeadlessAuto::None) return;
        m_presenter = std::make_unique<Services::Ads::UiAdPresenter>();
        sdk.SetPresenter(m_presenter.get());
        sdk.SetScreenSize(Screen::width(), Screen::height());
    }
    ~AdOverlay() {
        // The SDK stops using it before it goes.
        if (m_presenter) m_sdk.SetPresenter(nullptr);
    }
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

private:
    Services::Ads::AdNetworkSdk& m_sdk;
    std::unique_ptr<Services::Ads::UiAdPresenter> m_presenter;
};

// The SDK the run's services made.
Services::Ads::AdNetworkSdk& RunSdk() {
    return *QOR::Ads::AdsAdmob::sdkSlot.Get();
}

// The engine loop of a game in a window or a browser page, on the real clock.
struct WindowLoop {
    MeteredClock clock;
    LogCapture log{false};
    Runtime runtime{clock};
};

int Report(const ScriptResult& result) {
    if (result.ok) return 0;
    std::fprintf(stderr, "shape-puzzle: %s\n", result.message.c_str());
    if (result.stopSignal != 0) {
        std::fprintf(stderr, "shape-puzzle: stopped by %s; the game saved as on quit\n",
                     StopSignals::Name(result.stopSignal));
        return 128 + result.stopSignal;
    }
    return 2;
}

// The headless game's set-up in a fresh harness: safe area and tweens.
void PrepareHeadless(const AppOptions& options) {
    if (options.safeArea) {
        Screen::SetSafeArea(SafeAreaFromInsets(*options.safeArea, options.width, options.height));
    }
    Tweens::Install();
}

// The first scene and its first frame.
void LoadFirstScene(UiHarness& harness, const AppOptions& options) {
    SceneManager::LoadScene(options.scene.value_or(FirstSceneName()));
    harness.StepFrame();
}

int RunHeadless(const AppOptions& options, ServiceStack& services) {
    if (options.monkey) {
        // A monkey prints its report only; its log stays in the log file.
        Log::SetConsoleEnabled(false);
        MonkeyOptions monkey{*options.monkey, options.seed.value_or(1)};
        if (options.offline) monkey.replayOptions = "--offline";
        if (options.safeArea) {
            const auto& insets = *options.safeArea;
            monkey.replayOptions += (monkey.replayOptions.empty() ? "" : " ") +
                                    std::string("--safe-area ") + std::to_string(insets[0]) + "," +
                                    std::to_string(insets[1]) + "," + std::to_string(insets[2]) +
                                    "," + std::to_string(insets[3]);
        }
        // One overlay per harness: a monkey restart makes a new one.
        return RunGameMonkey(monkey, options.width, options.height,
                             [&](UiHarness& harness, ServiceStack& harnessServices) {
                                 PrepareHeadless(options);
                                 harnessServices.Own("ad overlay",
                                                     std::make_unique<AdOverlay>(RunSdk(), true));
                                 LoadFirstScene(harness, options);
                             });
    }
    auto& harness = services.Own(
        "engine loop",
        std::make_unique<UiHarness>(options.seed.value_or(1), options.width, options.height));
    Log::SetConsoleEnabled(true);
    PrepareHeadless(options);
    services.Own("ad overlay", std::make_unique<AdOverlay>(RunSdk(), true));
    LoadFirstScene(harness, options);
    int status = 0;
    if (options.script) {
        HarnessHost host(harness);
        status = Report(ScriptRunner::RunFile(host, &harness.Log(), *options.script));
    }
    harness.Quit();
    return status;
}

// What a game in a window or a browser page sets up before its first frame (the Runtime made).
void PrepareWindowGame(const AppOptions& options, const PixelSize& size) {
    Random::InitState(options.seed.value_or(std::random_device{}()));
    UiSystem::Install();
    Tweens::Install();
    // Scenes set their own rate (the game asks for 60 or 120); never spin unlimited by default.
    if (Time::targetFrameRate() <= 0) Time::SetTargetFrameRate(60);
    Screen::SetSize(size.width, size.height);
    if (options.safeArea) {
        Screen::SetSafeArea(SafeAreaFromInsets(*options.safeArea, size.width, size.height));
    }
}

int RunWindow(const AppOptions& options, const PixelSize& size, int displayRate,
              ServiceStack& services) {
    auto& [clock, log, runtime] = services.Own("engine loop", std::make_unique<WindowLoop>());
    PrepareWindowGame(options, size);
    // Never faster than the display shows frames.
    runtime.SetMaxFrameRate(displayRate);
    services.Own("ad overlay", std::make_unique<AdOverlay>(RunSdk(), false));
    SceneManager::LoadScene(options.scene.value_or(FirstSceneName()));
    // A stop signal ends the loop at the next frame, through the same quit as closing the window.
    FrameHooks::Set(kStopHook, FramePhase::Input, [] {
        if (StopSignals::Received() != 0) Application::Quit();
    });
    if (options.script) {
        WindowHost host(runtime, clock);
        const ScriptResult result = ScriptRunner::RunFile(host, &log, *options.script);
        if (!result.ok || result.quit) {
            runtime.Quit();
            return Report(result);
        }
    }
    return runtime.Run();
}

#ifdef __EMSCRIPTEN__
// In a browser the page's animation frames drive the game, and main returns at once: the run's
// services live for as long as the page and are never torn down (closing the tab ends it; the
// store is flushed after every save).
Runtime* g_browserRuntime = nullptr;

void RunInBrowser(const AppOptions& options, const PixelSize& size, ServiceStack& services) {
    g_browserRuntime = &services.Own("engine loop", std::make_unique<WindowLoop>()).runtime;
    PrepareWindowGame(options, size);
    services.Own("ad overlay", std::make_unique<AdOverlay>(RunSdk(), false));
    SceneManager::LoadScene(options.scene.value_or(FirstSceneName()));
    emscripten_set_main_loop([] { g_browserRuntime->RunFrame(); }, 0, false);
}

// A browser that refused the game a lasting store: it plays, and saves nothing over what an
// earlier visit stored.
void PlayWithoutStorageIfRefused() {
    const std::string why = PersistentStorage::Refusal();
    if (why.empty()) return;
    Log::Warning("Progress is not saved in this browser (" + why + "); the game plays on");
    PlayerPrefs::SetReadOnly("the browser refused storage: " + why);
}
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
// The live scene as text (see tree_dump.h), for the browser tests and for a person at the
// browser's console: Module.ccall("sp_tree_dump", "string").
extern "C" EMSCRIPTEN_KEEPALIVE const char* sp_tree_dump() {
    static std::string dump;
    dump = DumpTree();
    return dump.c_str();
}
#endif

int RunApp(const std::vector<std::string>& args) {
    std::string error;
    const auto options = ParseAppOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "shape-puzzle: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(AppUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("%s\n", kVersion);
        return 0;
    }
    if (options->script) {
        if (!ScriptRunner::LoadFile(*options->script, &error)) {
            std::fprintf(stderr, "shape-puzzle: %s\n", error.c_str());
            return 2;
        }
    }
#ifdef __EMSCRIPTEN__
    // The page is the display, its store the data folder.
    if (!options->dataDir) DataFolder::SetOverride("/data");
#else
    if (!options->headless && DisplayMissing()) {
        std::fputs(
            "shape-puzzle: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); to run "
            "without a window use --headless, with --script FILE to replay a session\n",
            stderr);
        return 1;
    }
#endif
    RegisterScenes();
    if (options->scene && !SceneManager::IsRegistered(*options->scene)) {
        std::fprintf(stderr, "shape-puzzle: no scene named '%s'\n", options->scene->c_str());
        return 2;
    }
    if (options->dataDir) DataFolder::SetOverride(*options->dataDir);
    // A monkey never plays on the player's own progress.
    std::optional<std::filesystem::path> monkeyFolder;
    if (options->monkey && !options->dataDir) {
        monkeyFolder = FreshMonkeyDataFolder();
        DataFolder::SetOverride(*monkeyFolder);
    }
    // The terminal gets what needs a person's attention; the log file in the data folder keeps
    // every line.
    if (!options->verbose) Log::SetConsoleLevel(LogLevel::Warning);
    // The run's long-lived services, made in this order and stopped in reverse when it ends (a
    // browser page keeps them for its whole life): the log file, the backend, the media
    // services, the backend's frame hook, the outside services (ad network SDK, analytics and
    // push-messaging clients), the background tasks, the stop hook, the preferences store, then
    // the engine loop (the Runtime and its scene) and the ad overlay drawn over it. Each start
    // and stop is a "SERVICES:" log line.
    auto services = std::make_unique<ServiceStack>();
    const bool ownsFolder = TakeDataFolder();
    OpenLogFile(!ownsFolder);
    if (ownsFolder) Files::RemoveUnfinishedSaves();
    services->Add("log file", [] { Log::CloseFile(); });
#ifdef __EMSCRIPTEN__
    if (ownsFolder) PlayWithoutStorageIfRefused();
#endif
    if (options->offline) NetworkReachability::SetOverride(Reachability::NotReachable);
    if (options->online) {
        NetworkReachability::SetOverride(Reachability::ReachableViaLocalAreaNetwork);
    }
    // SDL would turn the stop signals into a window close that scripted runs never look at.
    ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);

    BackendOptions backendOptions;
    backendOptions.headless = options->headless;
    backendOptions.width = options->width;
    backendOptions.height = options->height;
    backendOptions.fullscreen = options->fullscreen;
    backendOptions.mute = options->mute || options->headless;
    backendOptions.icon = ContentFolder() / "window_icon.png";
    backendOptions.renderer = options->renderer;
    std::shared_ptr<Backend> backend = CreateBackend(backendOptions, &error);
    if (!backend) {
        std::fprintf(stderr, "shape-puzzle: cannot start: %s\n", error.c_str());
        return 1;
    }
    services->Add("backend", [backend] { backend->Shutdown(); });
    backend->InstallMediaServices();
    services->Add("media services", [] { MediaServices::Reset(); });
    // Platform events first, so the UI's input phase sees this frame's events.
    FrameHooks::Set(kBackendHook, FramePhase::Input, [b = backend.get()] {
        b->ProcessEvents();
        b->NewFrame();
    });
    services->Add("backend frame hook", [] { FrameHooks::Remove(kBackendHook); });
    UseContent();
    // A monkey keeps the default stop signals: it has no script to cut short.
    if (!options->monkey) StopSignals::Install();
    // Before the stand-ins read their settings from the environment.
    if (options->headless) AnswerServicesAtOnce();
    QOR::StartOutsideServices(*services, QOR::OutsideServiceSettingsForThisInstall());
    services->Add("background tasks", [] { BackgroundTask::CancelAll(); });
    services->Add("stop hook", [] { FrameHooks::Remove(kStopHook); });
    services->Add("preferences store", [] { PlayerPrefs::Close(); });
    Log::Info("<color=green>Shape Puzzle</color> starting");

    if (options->frameTimes) FrameMeter::Install();
    const PixelSize size = backend->Render().ScreenSize();
#ifdef __EMSCRIPTEN__
    RunInBrowser(*options, size, *services);
    (void)services.release();  // never torn down: closing the tab ends the game
    return 0;
#endif
    const int status = options->headless
                           ? RunHeadless(*options, *services)
                           : RunWindow(*options, size, backend->DisplayRate(), *services);
    if (options->frameTimes) {
        Log::Info("FRAMES: " + Describe(FrameMeter::Whole()));
        FrameMeter::Uninstall();
    }
    if (const int signal = StopSignals::Received(); signal != 0) {
        Log::Info(std::string("Stopped by ") + StopSignals::Name(signal));
    }

    services->StopAll();
    std::error_code ec;
    if (monkeyFolder && status == 0) std::filesystem::remove_all(*monkeyFolder, ec);
    return status;
}

}  // namespace ShapePuzzle
