// A frame of the play screen while a piece is dragged over a full board and tray: the picture
// "train" (Shape by Shape, six pieces, the most of its mode) just opened, every piece in the tray,
// one piece lifted and carried across the board with the primary pointer, its place showing the
// silhouette. BM_DragFrameEngineShare is the engine's share of such a frame (input, event
// system, updates, tweens, layout and the draw list; the backend's drawing left out);
// BM_DragFrameSoftware1920 is the whole frame drawn by the headless software renderer at
// 1920x1080. Both report the frame's quads and its share of a 60 fps frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/backend/backend.h"
#include "engine/media/media_services.h"
#include "engine/ui/ui_harness.h"
#include "engine/ui/ui_renderer.h"
#include "game/screens/item_puzzle.h"
#include "tests/game/manager/game_test_env.h"
#include "tests/game/screens/play_scenario.h"

namespace {

using namespace PlayTesting;

constexpr double kFrameBudgetMicros = 1e6 / 60.0;

struct DragBench {
    DragBench() {
        Engine::BackendOptions options;
        options.headless = true;
        backend = Engine::CreateBackend(options);
        if (!backend) return;
        backend->InstallMediaServices();
        if (!StartGameScene(harness)) return;
        screen = OpenPicture(harness, kTrain);
        if (!screen) return;
        // Lift the first piece off the tray and carry it onto the board.
        Engine::UI::Image* piece = screen->ListPicturePuzzle().at(0);
        const Vector2 from = GrabPoint(piece);
        harness.Press(from);
        harness.Move(from + Vector2{40, 0});
        harness.Move({1100, 500});
        harness.StepSeconds(0.5);  // the silhouette has grown
        lifted = piece->gameObject()->Parent() != screen->ScrollZone()->gameObject();
    }
    ~DragBench() {
        harness.Release();
        Engine::MediaServices::Reset();
        if (backend) backend->Shutdown();
    }
    // One frame of the drag: the pointer moves back and forth over the board.
    void Frame() {
        m_step = (m_step + 1) % 60;
        const float t = static_cast<float>(m_step < 30 ? m_step : 60 - m_step) / 30.0f;
        harness.Move(Vector2::Lerp({800, 300}, {1500, 800}, t));
    }
    bool Ready(benchmark::State& state) const {
        if (!backend)
            state.SkipWithError("no headless backend");
        else if (!screen)
            state.SkipWithError("the picture did not open");
        else if (!lifted)
            state.SkipWithError("the piece was not lifted");
        return backend && screen && lifted;
    }

    GameTesting::GameTestEnv env;
    Engine::UiHarness harness{1, 1920, 1080};
    std::unique_ptr<Engine::Backend> backend;
    InGameContent1* screen = nullptr;
    bool lifted = false;

private:
    int m_step = 0;
};

// Runs the frames and reports the quads drawn and the frame's share of a 60 fps frame.
void RunFrames(benchmark::State& state, DragBench& bench) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) bench.Frame();
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["quads"] = static_cast<double>(Engine::UiRenderer::LastFrame().Size());
    if (state.iterations() > 0) {
        state.counters["share_of_60fps"] =
            micros / static_cast<double>(state.iterations()) / kFrameBudgetMicros;
    }
}

void BM_DragFrameEngineShare(benchmark::State& state) {
    DragBench bench;
    if (!bench.Ready(state)) return;
    Engine::MediaServices::SetRender(nullptr);  // everything but the backend's drawing
    RunFrames(state, bench);
}
BENCHMARK(BM_DragFrameEngineShare)->Unit(benchmark::kMicrosecond);

void BM_DragFrameSoftware1920(benchmark::State& state) {
    DragBench bench;
    if (!bench.Ready(state)) return;
    RunFrames(state, bench);
}
BENCHMARK(BM_DragFrameSoftware1920)->Unit(benchmark::kMicrosecond);

}  // namespace
