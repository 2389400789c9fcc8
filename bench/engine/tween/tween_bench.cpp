// Running tweens advanced one frame at a time: 1,000, 10,000 and 100,000 of them, the time per
// running tween per frame ("per_tween"; aimed at 15 ns at 10,000 and 25 ns at 100,000), and how
// many allocations a steady frame makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/tween/tweens.h"

namespace Engine {
namespace {

void BM_RunningTweens(benchmark::State& state) {
    const int tweens = static_cast<int>(state.range(0));
    Harness harness;
    Tweens::Install();
    Tweens::SetCapacity(tweens, 0);
    std::vector<GameObject*> objects;
    for (int i = 0; i < tweens / 4; ++i) objects.push_back(GameObject::Create("T"));
    // A mix of kinds, four tweens on each object, looping so they keep running.
    for (GameObject* object : objects) {
        Transform* t = object->transform();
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
    // Seconds per running tween per frame, printed with its prefix ("10.5ns").
    state.counters["per_tween"] =
        benchmark::Counter(static_cast<double>(tweens) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    Tweens::KillAll();
}
BENCHMARK(BM_RunningTweens)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
