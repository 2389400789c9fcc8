// The game's menu screens: a frame of the picture list with fifteen entries (the engine's share:
// input, updates, tweens, layout and the draw list; and the same frame drawn by the headless
// software renderer), and start-up to the home screen's first drawn frame (the start-up scene,
// the analytics check, the game scene's managers and UI), on the compiled content.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/backend/backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/io/data_folder.h"
#include "engine/media/media_services.h"
#include "engine/tween/tweens.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_renderer.h"
#include "game/content/topic_st.h"
#include "game/manager/data_manager.h"
#include "game/manager/game_scenes.h"
#include "game/manager/gui_manager.h"
#include "game/scene/game_scene.h"
#include "game/screens/home_panel.h"
#include "game/screens/in_mode_content.h"

namespace {

constexpr int kEntries = 15;

// The game as the app runs it headless: compiled content, a fresh data folder, the software
// renderer.
struct GameBench {
    GameBench() {
        Engine::Log::SetConsoleEnabled(false);
        Engine::DataFolder::SetOverride(data);
        Engine::Resources::SetRoot(SP_CONTENT_DIR);
        Engine::SpriteRegistry::AddSearchFolder(std::filesystem::path(SP_CONTENT_DIR) / "sprites");
        Engine::BackendOptions options;
        options.headless = true;
        options.mute = true;
        backend = Engine::CreateBackend(options);
        if (backend) backend->InstallMediaServices();
        Engine::Tweens::Install();
        GameScenes::Register({[] { GameScene::BuildUi(); }});
    }
    ~GameBench() {
        harness.Quit();
        Engine::Tweens::KillAll();
        Engine::MediaServices::Reset();
        if (backend) backend->Shutdown();
        Engine::SpriteRegistry::Clear();
        std::error_code error;
        std::filesystem::remove_all(data, error);
    }
    bool HomeShown() const {
        GUIManager* navigator = GUIManager::instance();
        return navigator && navigator->HomePanel() &&
               navigator->Current() == navigator->HomePanel()->gameObject();
    }
    // Steps frames (yielding to the analytics check's worker between them) until `done` holds;
    // counts them in `frames`.
    template <class Done>
    bool StepUntil(Done done, int maxFrames = 100000) {
        for (frames = 0; frames < maxFrames && !done(); ++frames) {
            harness.StepFrame();
            std::this_thread::yield();
        }
        return done();
    }
    bool Tap(const char* path) {
        if (!harness.Tap(path)) return false;
        harness.StepFrames(2);
        return true;
    }

    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("sp-screens-bench-" + std::to_string(::getpid()));
    Engine::UiHarness harness;
    std::unique_ptr<Engine::Backend> backend;
    int frames = 0;
};

// The picture list of a topic of fifteen Shape by Shape pictures (the content's pictures again).
bool OpenFifteenPictures(GameBench& bench) {
    Engine::SceneManager::LoadScene(GameScenes::kGameScene);
    if (!bench.StepUntil([&] { return bench.HomeShown(); })) return false;
    for (const char* path : {"Canvas/homePanel/safeArea/playBtn", "Canvas/mode/safeArea/leftMode",
                             "Canvas/inBasicMode/safeArea/rightMode",
                             "Canvas/topicMenu/safeArea/topics/content/topic0"}) {
        if (!bench.Tap(path)) {
            std::fprintf(stderr, "no %s to tap\n", path);
            return false;
        }
    }
    auto topic = std::make_shared<TopicSt>(*DataManager::instance()->CurTopicSt());
    std::vector<std::shared_ptr<const PictureTemplate>> pictures;
    for (const auto& source : DataManager::instance()->ListTopicSbsSt()) {
        for (const auto& picture : source->puzzleItem) pictures.push_back(picture);
    }
    topic->puzzleItem.clear();
    for (int i = 0; i < kEntries; ++i) topic->puzzleItem.push_back(pictures[i % pictures.size()]);
    // Shown again, the list reads the new topic.
    Engine::GameObject* list = InModeContent::instance()->gameObject();
    list->SetActive(false);
    DataManager::instance()->SetCurTopicSt(topic);
    list->SetActive(true);
    bench.harness.StepFrames(3);  // sprites decoded, texts rasterised
    int shown = 0;
    for (ItemTopicBtn* item : InModeContent::instance()->ItemTopics()) {
        shown += item->gameObject()->ActiveInHierarchy() ? 1 : 0;
    }
    if (shown != kEntries) std::fprintf(stderr, "%d entries shown, not %d\n", shown, kEntries);
    return shown == kEntries;
}

void BM_PictureListFrameEngineShare(benchmark::State& state) {
    GameBench bench;
    if (!bench.backend) return state.SkipWithError("no headless backend");
    if (!OpenFifteenPictures(bench)) return state.SkipWithError("the list did not open");
    Engine::MediaServices::SetRender(nullptr);  // everything but the backend's drawing
    for (auto _ : state) bench.harness.StepFrame();
    state.counters["quads"] = static_cast<double>(Engine::UiRenderer::LastFrame().Size());
}
BENCHMARK(BM_PictureListFrameEngineShare)->Unit(benchmark::kMicrosecond);

void BM_PictureListFrameWithSoftwareRenderer(benchmark::State& state) {
    GameBench bench;
    if (!bench.backend) return state.SkipWithError("no headless backend");
    if (!OpenFifteenPictures(bench)) return state.SkipWithError("the list did not open");
    for (auto _ : state) bench.harness.StepFrame();
    state.counters["quads"] = static_cast<double>(Engine::UiRenderer::LastFrame().Size());
}
BENCHMARK(BM_PictureListFrameWithSoftwareRenderer)->Unit(benchmark::kMicrosecond);

// From loading the start-up scene to the first frame that draws the home screen. The virtual
// clock does not wait between frames, so this is the work itself plus the analytics check.
void BM_StartToHomeFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        GameBench bench;
        const auto start = std::chrono::steady_clock::now();
        Engine::SceneManager::LoadScene(GameScenes::kStartScene);
        if (!bench.StepUntil([&] { return bench.HomeShown(); })) {
            return state.SkipWithError("the home screen did not come");
        }
        bench.harness.StepFrame();  // the home screen's first drawn frame
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        state.counters["frames"] = bench.frames + 1;
    }
}
BENCHMARK(BM_StartToHomeFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
