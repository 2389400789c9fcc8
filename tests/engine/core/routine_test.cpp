/*
 * Checks when coroutine routines run, wait and end. StartRoutine runs a body up to its first wait
 * at once, and later frames resume it when its wait is over. A routine belongs to its host
 * component: it ends when it returns, throws or is stopped, and when the host is disabled,
 * deactivated or destroyed. The tests step a Harness and compare frame numbers or counters, and
 * several finish by checking that RoutineScheduler has nothing left running.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

using namespace Engine;

namespace {

// Host whose routines write the frame of each step into `steps`.
class Host : public Cloneable<Host> {
public:
    std::vector<std::uint64_t> steps;
    void Mark() { steps.push_back(Time::frameCount()); }

    Routine Waits(std::function<Routine(Host&)> body) { return body(*this); }
};

Host* MakeHost(const char* name = "host") {
    return GameObject::Create(name)->AddComponent<Host>();
}

struct WaitCase {
    const char* name;
    std::function<Routine(Host&)> body;
    int frames;
    std::vector<std::uint64_t> expected;  // frames in which the routine stepped
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name of a failing
// case instead of its raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumesInTheExpectedFrames) {
    Harness harness;
    Host* host = MakeHost();
    harness.StepFrame();  // frame 1: the routine starts after it
    host->StartRoutine(GetParam().body(*host));
    harness.StepFrames(GetParam().frames);
    EXPECT_EQ(host->steps, GetParam().expected);
}

bool g_flag = false;

// The last argument builds the test names from the case names, so those must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Routine, RoutineWaits,
    ::testing::Values(WaitCase{"NextFrame",
                               [](Host& h) -> Routine {
                                   h.Mark();
                                   co_await NextFrame{};
                                   h.Mark();
                                   co_await NextFrame{};
                                   h.Mark();
                               },
                               5,
                               {1, 2, 3}},
                      WaitCase{"WaitForSecondsOfGameTime",
                               [](Host& h) -> Routine {
                                   co_await WaitForSeconds(0.5f);
                                   h.Mark();
                               },
                               40,
                               {31}},  // started at t=1/60, resumes when t >= 1/60 + 0.5
                      WaitCase{"WaitForSecondsZeroLastsOneFrame",
                               [](Host& h) -> Routine {
                                   co_await WaitForSeconds(0);
                                   h.Mark();
                               },
                               3,
                               {2}},
                      WaitCase{"WaitUntilChecksEachFrame",
                               [](Host& h) -> Routine {
                                   g_flag = false;
                                   int checks = 0;
                                   // The first check comes in frame 2, not at the start, so the
                                   // third one is in frame 4. The counter lives in the coroutine's
                                   // frame, so capturing it by reference holds across the waits.
                                   co_await WaitUntil([&] { return ++checks == 3; });
                                   h.Mark();
                               },
                               10,
                               {4}},
                      WaitCase{"WaitWhileChecksEachFrame",
                               [](Host& h) -> Routine {
                                   int checks = 0;
                                   // Frame 2 checks 1 < 2 and keeps waiting; frame 3 checks 2 < 2
                                   // and goes on.
                                   co_await WaitWhile([&] { return ++checks < 2; });
                                   h.Mark();
                               },
                               10,
                               {3}},
                      WaitCase{
                          "WaitForEndOfFrameSameFrameThenNext",
                          [](Host& h) -> Routine {
                              co_await WaitForEndOfFrame{};
                              h.Mark();
                              co_await WaitForEndOfFrame{};
                              h.Mark();
                          },
                          3,
                          {2, 3}}),  // started between frames: the first end of frame is frame 2's
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routine, TimeScaleZeroFreezesGameWaitsNotRealTimeWaits) {
    Harness harness;
    Host* host = MakeHost();
    bool game = false, real = false;
    // The flag is a parameter, not a capture: the lambda object is gone after this statement while
    // the coroutine runs on, and captures would go with it.
    host->StartRoutine([](bool& done) -> Routine {
        co_await WaitForSeconds(1);
        done = true;
    }(game));
    host->StartRoutine([](bool& done) -> Routine {
        co_await WaitForSecondsRealtime(1);
        done = true;
    }(real));
    Time::SetTimeScale(0);
    harness.StepSeconds(2);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    EXPECT_DOUBLE_EQ(Time::time(), 0.0);
    Time::SetTimeScale(1);
    // Game time stood still at 0, so the first routine still needs its whole second; the extra
    // 0.05 carries it past the end.
    harness.StepSeconds(1.05);
    EXPECT_TRUE(game);
}

// Adds one step when started and one per frame after that, so the counter tells how many frames
// the routine lived through.
Routine Forever(int& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

TEST(Routine, StopByHandleNameAndAll) {
    Harness harness;
    Host* host = MakeHost();
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = host->StartRoutine(Forever(a));
    host->StartRoutine("named", Forever(b));
    RoutineHandle hc = host->StartRoutine(Forever(c));
    harness.StepFrames(2);
    // One step at the start and one in each of two frames.
    EXPECT_EQ(a, 3);
    host->StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    host->StopRoutine(std::string_view("named"));
    harness.StepFrames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // Only c is still running: two more frames take it from 3 to 5.
    EXPECT_EQ(c, 5);
    host->StopAllRoutines();
    EXPECT_FALSE(hc);
    harness.StepFrame();
    EXPECT_EQ(c, 5);
    host->StopRoutine(ha);  // stale handle: ignored
    EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 0u);
}

// Its destructor counts the moment when the coroutine's frame, with the locals in it, is freed.
struct Tracker {
    int* destroyed;
    ~Tracker() { ++*destroyed; }
};

Routine WaitsLong(bool& resumed, int& destroyed) {
    Tracker tracker{&destroyed};
    co_await WaitForSeconds(1);
    resumed = true;
}

TEST(Routine, DeactivatingDisablingOrDestroyingHostEndsRoutinesAtOnce) {
    // Way 0 deactivates the object, way 1 disables the component and way 2 destroys the object;
    // each gets a fresh harness.
    for (int way = 0; way < 3; ++way) {
        Harness harness;
        Host* host = MakeHost();
        bool resumed = false;
        int destroyed = 0;
        RoutineHandle handle = host->StartRoutine(WaitsLong(resumed, destroyed));
        harness.StepFrames(10);
        if (way == 0) host->gameObject()->SetActive(false);
        if (way == 1) host->SetEnabled(false);
        if (way == 2) DestroyImmediate(host->gameObject());
        EXPECT_FALSE(handle.IsRunning()) << way;
        EXPECT_EQ(destroyed, 1) << "the routine's frame is freed at once, way " << way;
        // After way 2 the host is gone and must not be touched. In the other two ways switching it
        // on again must not revive the routine, though the 2 seconds below outlast its wait of 1.
        if (way < 2) host->gameObject()->SetActive(true), host->SetEnabled(true);
        harness.StepSeconds(2);
        EXPECT_FALSE(resumed) << way;
    }
}

TEST(Routine, InactiveHostCannotStartRoutines) {
    Harness harness;
    Host* host = MakeHost();
    host->gameObject()->SetActive(false);
    int steps = 0;
    EXPECT_FALSE(host->StartRoutine(Forever(steps)));
    // Calling Forever only creates the coroutine; its body would first run when StartRoutine
    // accepts it, so a refused one takes no step.
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "Routine couldn't be started"));
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await WaitForSeconds(0.1f);
    log.push_back("child end");
}

TEST(Routine, WaitsOnAnotherRoutineByHandleOrDirectly) {
    Harness harness;
    Host* host = MakeHost();
    std::vector<std::string> log;
    host->StartRoutine([](Host& h, std::vector<std::string>& log) -> Routine {
        RoutineHandle child = h.StartRoutine(Child(log));
        // Waits for a routine that is already running on the host; it wrote "child start" during
        // the StartRoutine call above.
        co_await child;
        log.push_back("after handle");
        // Waits on the routine object itself without starting it on the host. The child runs from
        // its beginning, and this routine goes on when it ends.
        co_await Child(log);
        log.push_back("after direct");
        co_await RoutineHandle{};  // nothing to wait for: goes straight on
        log.push_back("done");
    }(*host, log));
    harness.StepSeconds(1);
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "after handle",
                                             "child start", "child end", "after direct", "done"}));
}

TEST(Routine, RoutineStoppingItselfEndsAtItsNextWait) {
    Harness harness;
    Host* host = MakeHost();
    int steps = 0;
    host->StartRoutine([](Host& h, int& steps) -> Routine {
        ++steps;
        co_await NextFrame{};
        ++steps;
        h.StopAllRoutines();
        ++steps;  // runs: the stop takes effect at the next wait
        co_await NextFrame{};
        ++steps;
    }(*host, steps));
    harness.StepFrames(4);
    // One step at the start and two in frame 1, on either side of the stop; the last increment is
    // never reached.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 0u);
}

TEST(Routine, ThrowingRoutineOrConditionIsLoggedAndEnds) {
    Harness harness;
    Host* host = MakeHost();
    RoutineHandle a = host->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("step failed");
    }());
    RoutineHandle b = host->StartRoutine([]() -> Routine {
        co_await WaitUntil([]() -> bool { throw std::runtime_error("check failed"); });
    }());
    // The first routine throws from its own body when resumed, the second from inside its wait
    // condition. Both must end and be logged without stopping the frame.
    harness.StepFrames(2);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "step failed"));
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "check failed"));
}

}  // namespace

namespace {

TEST(Routine, RoutineDestroyingItsOwnHostEndsSafelyAtEndOfFrame) {
    Harness harness;
    Host* host = MakeHost();
    // Holds a handle and not a pointer, so it can still be tested after the object is gone.
    ObjectRef<GameObject> object = host->gameObject();
    int after = 0;
    host->StartRoutine([](Host& h, int& after) -> Routine {
        co_await NextFrame{};
        DestroyImmediate(h.gameObject());  // its own host: deferred to the end of the frame
        ++after;
        co_await NextFrame{};
        ++after;
    }(*host, after));
    harness.StepFrames(3);
    EXPECT_FALSE(object);
    // The line after DestroyImmediate still ran, but the host was destroyed at the end of that
    // frame, so the second wait never resumed.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 0u);
}

TEST(Routine, ManyRoutinesStartingAndStoppingEachOtherStayConsistent) {
    Harness harness;
    std::vector<Host*> hosts;
    for (int i = 0; i < 8; ++i) hosts.push_back(MakeHost());
    int steps = 0;
    for (int i = 0; i < 8; ++i) {
        // The hosts form a ring: host 0 stops host 1, and host 7 stops host 0.
        Host* next = hosts[static_cast<std::size_t>((i + 1) % 8)];
        hosts[static_cast<std::size_t>(i)]->StartRoutine(
            [](Host* self, Host* next, int& steps) -> Routine {
                for (int round = 0; round < 5; ++round) {
                    ++steps;
                    // Ends the neighbour's routines while the scheduler is in the middle of
                    // running them, both the outer loop and the short one started below.
                    next->StopAllRoutines();
                    self->StartRoutine([](int& s) -> Routine {
                        ++s;
                        co_await WaitForSeconds(0.02f);
                        ++s;
                    }(steps));
                    co_await NextFrame{};
                }
            }(hosts[static_cast<std::size_t>(i)], next, steps));
    }
    // Sixteen steps are already counted here: each of the 8 bodies added one when it started, and
    // so did the short routine it launched. Host 7 has by then stopped both routines of host 0.
    harness.StepFrames(20);
    // The harness is deterministic: the stops and starts of these 20 frames come to exactly this.
    EXPECT_EQ(steps, 68);
    // Whatever the ring left running is stopped, after which the scheduler must hold nothing.
    for (Host* h : hosts) h->StopAllRoutines();
    EXPECT_EQ(RoutineScheduler::Get().RunningCount(), 0u);
}

}  // namespace
