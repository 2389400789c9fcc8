// 10,000 running tweens advanced in one frame, and how many allocations a steady frame makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/tween/tweens.h"

namespace Engine {
namespace {

constexpr int kTweens = 10000;

void BM_TenThousandRunningTweens(benchmark::State& state) {
    Harness harness;
    Tweens::Install();
    Tweens::SetCapacity(kTweens, 0);
    std::vector<GameObject*> objects;
    for (int i = 0; i < kTweens / 4; ++i) objects.push_back(GameObject::Create("T"));
    // A mix of kinds on 2,500 objects, four tweens each, looping so they keep running.
    for (int i = 0; i < kTweens / 4; ++i) {
        Transform* t = objects[static_cast<std::size_t>(i)]->transform();
        Tweens::LocalMove(t, {100, 50, 0}, 2).SetLoops(-1, LoopType::Yoyo);
        Tweens::Scale(t, 2, 1.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
        Tweens::LocalRotate(t, {0, 0, 90}, 1).SetLoops(-1);
        Tweens::Float(0, 1, 3, [](float) {}).SetLoops(-1).SetEase(Ease::InOutSine);
    }
    Tweens::Update(1.0 / 60, 1.0 / 60);  // warm up: start values captured
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = Bench::AllocationCount();
        Tweens::Update(1.0 / 60, 1.0 / 60);
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["tweens"] = Tweens::ActiveCount();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    Tweens::KillAll();
}
BENCHMARK(BM_TenThousandRunningTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
