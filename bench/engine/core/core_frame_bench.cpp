// Engine core costs: a whole frame of a busy scene, and resuming a waiting routine.
// Allocations are counted (bench/support/allocation_counter), so the figures also show that a
// resume in steady state allocates nothing.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace {
using namespace Engine;

// A typical each-frame behaviour: reads time and nudges its transform.
class Spinner : public Cloneable<Spinner> {
public:
    // Reads all three angles and writes them back, so only z changes. The step scales with the
    // frame's delta: 1/60 s adds 1.5 degrees.
    void Update() override {
        Vector3 euler = transform()->localEulerAngles();
        euler.z += static_cast<float>(Time::deltaTime()) * 90.0f;
        transform()->SetLocalEulerAngles(euler);
    }
};

// Hosts one routine mixing frame and time waits, as the game's routines do.
class Pulser : public Cloneable<Pulser> {
public:
    void Start() override { StartRoutine(Pulse()); }
    Routine Pulse() {
        for (;;) {
            // Counts passes of the loop, not resumes: each pass is resumed twice, once by the
            // frame wait and once by the time wait.
            ++beats;
            co_await NextFrame{};
            co_await WaitForSeconds(0.05f);
        }
    }
    long long beats = 0;
};

// An empty behaviour that only hosts routines.
class RoutineHost : public Cloneable<RoutineHost> {};

// The suspended routine keeps the reference, so the counter must stay at the same address for as
// long as the routine can be resumed.
Routine Counter(long long& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

void BM_FrameWith2000Objects(benchmark::State& state) {
    Harness harness;
    std::vector<GameObject*> objects;
    // 20 roots, each with 99 children, make 2,000 objects. Each root is followed in the vector by
    // its own children.
    for (int r = 0; r < 20; ++r) {
        GameObject* root = GameObject::Create("root" + std::to_string(r));
        objects.push_back(root);
        for (int c = 0; c < 99; ++c) objects.push_back(GameObject::Create("child", root));
    }
    int spinners = 0, pulsers = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // 500 objects get a Spinner and 100 a Pulser. An index with i % 20 == 2 also has i % 4 ==
        // 2, so no object gets both.
        if (i % 4 == 0) objects[i]->AddComponent<Spinner>(), ++spinners;
        if (i % 20 == 2) objects[i]->AddComponent<Pulser>(), ++pulsers;
    }
    // Runs before the first allocation count is read, so what these ten frames allocate stays out
    // of the per-frame figure.
    harness.StepFrames(10);
    const long long allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) harness.StepFrame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::AllocationCount() - allocationsBefore) /
        static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(objects.size());
    state.counters["each_frame_behaviours"] = spinners;
    state.counters["routines"] = static_cast<double>(RoutineScheduler::Get().RunningCount());
    (void)pulsers;
}
BENCHMARK(BM_FrameWith2000Objects)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Harness harness;
    // Sized once and never grown, because each routine holds a reference to its element.
    std::vector<long long> steps(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* host = GameObject::Create("host")->AddComponent<RoutineHost>();
        host->StartRoutine(Counter(steps[static_cast<std::size_t>(i)]));
    }
    RoutineScheduler& scheduler = RoutineScheduler::Get();
    // Drives the scheduler directly instead of stepping the harness, so other frame work is not
    // timed. This first round is left out of both the time and the allocation count.
    Time::BeginFrame(1.0 / 60);
    scheduler.StepRoutines();
    const long long allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) {
        Time::BeginFrame(1.0 / 60);
        scheduler.StepRoutines();
    }
    const long long allocations = Bench::AllocationCount() - allocationsBefore;
    const double resumes = static_cast<double>(state.iterations()) * count;
    state.SetItemsProcessed(static_cast<std::int64_t>(resumes));
    // The inverted rate is seconds per resume: 100,000 resumes in 1 ms show as 10 ns.
    state.counters["time_per_resume"] =
        benchmark::Counter(resumes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_resume"] = static_cast<double>(allocations) / resumes;
}
BENCHMARK(BM_RoutineResume)->Arg(100)->Arg(1000);

}  // namespace
