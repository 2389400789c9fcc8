// 10,000 running tweens advanced in one frame, and how many allocations a steady frame makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/tween/tweens.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// Counts every allocation of the process, so the benchmark can report those of a frame.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replacements pair with the operator new above: memory from malloc goes back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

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
        const long long before = g_allocations.load();
        Tweens::Update(1.0 / 60, 1.0 / 60);
        allocations += g_allocations.load() - before;
    }
    state.counters["tweens"] = Tweens::ActiveCount();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    Tweens::KillAll();
}
BENCHMARK(BM_TenThousandRunningTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
