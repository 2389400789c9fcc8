// One flush of 10,000 callbacks queued through SafeCallBack onto the main thread.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/main_thread.h"
#include "qor/ads/safe_call_back.h"

namespace {

// A concrete component to queue through, with no members of its own.
struct Provider : Engine::NeverCloned<Provider, QOR::Ads::SafeCallBack> {};

void BM_SafeCallBackDrain10k(benchmark::State& state) {
    Engine::Harness harness;
    auto* provider = Engine::GameObject::Create("Ads")->AddComponent<Provider>();
    int sink = 0;
    for (auto _ : state) {
        // Queueing stays outside the timing, so the reported time is that of a whole flush of
        // 10,000 callbacks, not of one callback.
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i) provider->SafeCallback([&sink] { ++sink; });
        state.ResumeTiming();
        // Flushing in every iteration keeps batches from piling up into the next one.
        Engine::MainThread::Flush();
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_SafeCallBackDrain10k)->Unit(benchmark::kMicrosecond);

}  // namespace
