/*
 * Plays seeded random input on the game and stops at the first fault. Run loops over Event, which
 * looks up what can be touched now, rolls an action and sends it through the harness; then the
 * probes' checks are asked, and Settle gives slow ones more time. Every draw comes from m_random,
 * so adding, removing or reordering a draw changes all the events that follow for a given seed.
 * What a crash message needs is kept in file-level variables, because a signal handler gets no
 * Monkey to read from; CrashGuard fills them before any event runs.
 */
#include "app/monkey.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "app/monkey_scene.h"
#include "engine/core/application.h"
#include "engine/core/input_queue.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_harness.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define SP_MONKEY_UNDER_ASAN 1
#endif

namespace ShapePuzzle {
namespace {
using Engine::Vector2;

// ---- fatal signals: print the seed and the event, then end with status 1 ----
// The handler may only use async-signal-safe calls, so the message is put together from text
// prepared before the run and numbers written by hand.

char g_replay[256];                   // " replay: shape-puzzle ... --seed S\n"
// Written by Run before each event and read from the handler, hence the type. It counts from 1; 0
// means that no event has begun.
volatile sig_atomic_t g_event = 0;    // the event under way
// Read by the sanitizer callback, which stays registered after the guard is gone and must then
// print nothing.
volatile sig_atomic_t g_running = 0;  // a monkey is running
#ifndef SP_MONKEY_UNDER_ASAN
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[std::size(kFatalSignals)];
alignas(16) char g_altStack[64 * 1024];  // stack overflows still get their line
#endif

void WriteText(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// Digits come out lowest first and are then reversed: 305 is stored as 5, 0, 3 and written as
// "305". The do-while lets 0 print one digit, a negative value prints as 0, and the bound of 23
// leaves room for the terminator.
void WriteNumber(long long value) {
    char digits[24];
    int n = 0;
    if (value < 0) value = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 23);
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    WriteText(out);
}

// Signal 0 means that the number is unknown, and its part is left out. g_replay brings its own
// leading space and line end, so it has to come last.
void ReportCrash(int signal) {
    WriteText("\nshape-puzzle: monkey: crash");
    if (signal > 0) {
        WriteText(" (signal ");
        WriteNumber(signal);
        WriteText(")");
    }
    WriteText(" at event ");
    WriteNumber(g_event);
    WriteText(";");
    WriteText(g_replay);
}

#ifndef SP_MONKEY_UNDER_ASAN
// Ends with _exit, not exit: exit would run destructors and atexit handlers, which are not
// async-signal-safe after a crash.
void OnFatalSignal(int signal) {
    ReportCrash(signal);
    ::_exit(1);
}
#else
// The sanitizer reports the fault with its own stack; this adds the seed before it ends the run.
void OnSanitizerDeath() {
    if (g_running) ReportCrash(0);
}
#endif

// Owns the crash reporting while a monkey runs.
class CrashGuard {
public:
    // The text and the counters are set before the handlers go in, so a crash right after
    // installation already has its line to print.
    explicit CrashGuard(const std::string& replay) {
        std::snprintf(g_replay, sizeof g_replay, " replay: %s\n", replay.c_str());
        g_event = 0;
        g_running = 1;
#ifdef SP_MONKEY_UNDER_ASAN
        // The sanitizer's own handlers stay: they print where the fault is.
        __sanitizer_set_death_callback(&OnSanitizerDeath);
#else
        stack_t stack{};
        stack.ss_sp = g_altStack;
        stack.ss_size = sizeof g_altStack;
        ::sigaltstack(&stack, nullptr);
        struct sigaction action {};
        action.sa_handler = &OnFatalSignal;
        // Without this flag the handler would run on the normal stack, and the alternate one
        // registered above would go unused.
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
            ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
        }
#endif
    }
    // Puts back the saved actions by the same index the constructor used. The alternate stack
    // stays registered, which is valid because its memory is static.
    ~CrashGuard() {
#ifndef SP_MONKEY_UNDER_ASAN
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
            ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
        }
#endif
        g_running = 0;
    }
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;
};

// Reads the screen size at the time of the call, so call it while the screen still has the run's
// size. 500 events with seed 7 on 800x600 give "shape-puzzle --headless --size 800x600 --monkey
// 500 --seed 7", followed by the extra options if there are some.
std::string Replay(const MonkeyOptions& options) {
    return "shape-puzzle --headless --size " + std::to_string(Engine::Screen::width()) + "x" +
           std::to_string(Engine::Screen::height()) + " --monkey " +
           std::to_string(options.events) + " --seed " + std::to_string(options.seed) +
           (options.replayOptions.empty() ? "" : " " + options.replayOptions);
}

std::string PointText(Vector2 at) {
    return std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
}

// Only queues the event; callers step a frame afterwards so that the game gets to see it.
void Push(Engine::InputEventType type, Vector2 at) {
    Engine::InputEvent event;
    event.type = type;
    event.screenPosition = at;
    Engine::InputQueue::Push(event);
}
}  // namespace

Monkey::Monkey(MonkeyGame& game, MonkeyOptions options, MonkeyProbes probes)
    : m_game(game), m_options(options), m_probes(std::move(probes)), m_random(options.seed) {}

// A fault returns at once, without the final quit, so the game stays as the fault left it. With
// zero events the loop is skipped, but the game is still quit and its records checked.
MonkeyReport Monkey::Run() {
    CrashGuard guard(Replay(m_options));
    m_report = MonkeyReport{};
    for (long long i = 0; i < m_options.events; ++i) {
        g_event = static_cast<sig_atomic_t>(i + 1);
        Event();
        m_report.eventsRun = i + 1;
        ReportProgress();
        for (const std::string& shown : m_probes.shown ? m_probes.shown() : ShownScreens()) {
            m_report.reached.insert(shown);
        }
        // Asked before a quit is handled, so that a fault of the event itself is not reported as
        // one of quitting.
        std::optional<std::string> fault = Failing(MonkeyCheck::Kind::Now);
        if (!fault && Engine::Application::QuitRequested()) {
            fault = AfterQuit();
            if (!fault) {
                Note("the game quit: started again");
                m_game.Restart();
                ++m_report.restarts;
            }
        }
        // Settle steps frames, so it is entered only when a Settled check fails now; otherwise the
        // next event follows directly.
        if (!fault && Failing(MonkeyCheck::Kind::Settled)) fault = Settle();
        if (fault) {
            m_report.ok = false;
            m_report.fault = *fault;
            return m_report;
        }
    }
    Note("quit");
    if (auto fault = AfterQuit()) {
        m_report.ok = false;
        m_report.fault = *fault;
    }
    return m_report;
}

// Quitting saves the records: they must still parse afterwards.
std::optional<std::string> Monkey::AfterQuit() {
    m_game.Harness().Quit();
    // Settled checks are not asked here, as no frames follow in which they could recover.
    if (auto fault = Failing(MonkeyCheck::Kind::Now)) return "after quitting: " + *fault;
    return std::nullopt;
}

// A long run says every tenth of the way where it is, so a cut-short run still tells something.
void Monkey::ReportProgress() const {
    const long long done = m_report.eventsRun, total = m_options.events;
    // The first test also keeps total / 10 above zero for the remainder. A run of 250000 events
    // prints at 25000, 50000 and so on up to 225000; the end is left to the final report.
    if (total < kProgressFrom || done % (total / 10) != 0 || done == total) return;
    std::printf("monkey: %lld of %lld events, restarts: %d\n", done, total, m_report.restarts);
    std::fflush(stdout);
}

// Gives 0 to below - 1, so below must be at least 1; callers test their lists for emptiness first.
// The standard does not fix the distribution's algorithm, so another standard library may turn the
// same seed into other events.
int Monkey::Roll(int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(m_random);
}

Vector2 Monkey::RandomPoint() {
    std::uniform_real_distribution<float> x(0, static_cast<float>(Engine::Screen::width() - 1));
    std::uniform_real_distribution<float> y(0, static_cast<float>(Engine::Screen::height() - 1));
    const float px = x(m_random);
    return {px, y(m_random)};
}

// The roll bands give 35% taps on objects, 15% piece drags, 15% aimed drags, 10% random taps, 5%
// random drags, 8% back and 12% waits. A band whose list is empty falls through to the next that
// fits: a roll of 20 with nothing to tap becomes a piece drag, or an aimed drag, or at last a
// random tap.
void Monkey::Event() {
    const Touchables now = FindTouchables();
    std::vector<MonkeyDrag> aims;
    for (const auto& aim : m_probes.aims) {
        for (MonkeyDrag& drag : aim()) aims.push_back(std::move(drag));
    }
    const int roll = Roll(100);
    if (roll < 35 && !now.taps.empty()) {
        const Touchable& target =
            now.taps[static_cast<std::size_t>(Roll(static_cast<int>(now.taps.size())))];
        const bool twice = Roll(10) == 0;
        // The note is made before the tap, since the tap may destroy the object whose path is read
        // here.
        Note(std::string(twice ? "double tap " : "tap ") + PathOf(target.object) + " at " +
             PointText(target.at));
        const Vector2 at = target.at;
        Tap(at);
        if (twice) Tap(at);
    } else if (roll < 50 && !now.drags.empty()) {
        const Touchable& piece =
            now.drags[static_cast<std::size_t>(Roll(static_cast<int>(now.drags.size())))];
        const Vector2 to = RandomPoint();
        const bool back = Roll(25) == 0;
        Note("drag " + PathOf(piece.object) + " from " + PointText(piece.at) + " to " +
             PointText(to) + (back ? " (back midway)" : ""));
        // 2 to 12 steps: a drag needs at least 2 for its midway point to exist.
        Drag(piece.at, to, 2 + Roll(11), back);
    } else if (roll < 65 && !aims.empty()) {
        const MonkeyDrag& aim = aims[static_cast<std::size_t>(Roll(static_cast<int>(aims.size())))];
        // Land near the aim, not always on it: drops just inside and just outside the snap.
        std::uniform_real_distribution<float> jitter(-12.0f, 12.0f);
        const float dx = jitter(m_random);
        const Vector2 to{aim.to.x + dx, aim.to.y + jitter(m_random)};
        Note("aimed drag " + aim.what + " from " + PointText(aim.from) + " to " + PointText(to));
        Drag(aim.from, to, 3 + Roll(10), false);
    } else if (roll < 75) {
        const Vector2 at = RandomPoint();
        Note("tap " + PointText(at));
        Tap(at);
    } else if (roll < 80) {
        const Vector2 from = RandomPoint();
        const Vector2 to = RandomPoint();
        Note("drag " + PointText(from) + " to " + PointText(to));
        Drag(from, to, 2 + Roll(11), false);
    } else if (roll < 88) {
        Note("back");
        Push(Engine::InputEventType::Back, m_game.Harness().PointerPosition());
        Frame();
    } else {
        // Mostly short waits; now and then a long one, for timers and count-downs to run out.
        const int frames = roll < 98 ? 1 + Roll(36) : 60 + Roll(300);
        Note("wait " + std::to_string(frames) + " frames");
        for (int i = 0; i < frames; ++i) Frame();
    }
}

void Monkey::Tap(Vector2 at) {
    m_game.Harness().Press(at);
    m_game.Harness().Release();
}

// The press is at `from`, and moves run from 1/steps to exactly `to`. With 4 steps, midway is step
// 2, where a back press, a 20-frame hold (one drag in ten) or both may come, back first. The
// release follows in every case, so no event leaves the pointer down.
void Monkey::Drag(Vector2 from, Vector2 to, int steps, bool backMidway) {
    m_game.Harness().Press(from);
    const bool pause = Roll(10) == 0;
    for (int i = 1; i <= steps; ++i) {
        m_game.Harness().Move(
            Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        if (backMidway && i == steps / 2) {
            Push(Engine::InputEventType::Back, m_game.Harness().PointerPosition());
            Frame();
        }
        if (pause && i == steps / 2) {
            for (int f = 0; f < 20; ++f) Frame();
        }
    }
    m_game.Harness().Release();
}

void Monkey::Frame() {
    m_game.Harness().StepFrame();
}

// Returns the first failure in the order of the probes, prefixed with the check's name; later
// checks are not asked. A check without a function is skipped.
std::optional<std::string> Monkey::Failing(MonkeyCheck::Kind kind) const {
    for (const MonkeyCheck& check : m_probes.checks) {
        if (check.kind != kind || !check.fault) continue;
        if (auto fault = check.fault()) return check.name + ": " + *fault;
    }
    return std::nullopt;
}

// Ends without a fault as soon as the Settled checks pass, and with one as soon as a Now check
// fails. Giving up takes both clocks: 10 game seconds are 600 frames, which may pass quickly when
// headless, and then it keeps stepping 6 frames at a time until the real time is over too.
std::optional<std::string> Monkey::Settle() {
    using Clock = std::chrono::steady_clock;
    const auto realEnd = Clock::now() + std::chrono::duration<double>(m_options.settleRealSeconds);
    const int gameFrames = static_cast<int>(kSettleSeconds * 60);
    for (int frame = 0;; frame += 6) {
        for (int f = 0; f < 6; ++f) Frame();
        if (auto fault = Failing(MonkeyCheck::Kind::Now)) return fault;
        if (!Failing(MonkeyCheck::Kind::Settled)) return std::nullopt;
        if (frame < gameFrames) continue;
        if (Clock::now() >= realEnd) break;
        // The game time is used up: what is left waits on another thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked again for the text of the fault; another thread may have finished its work since the
    // last look, and then there is none.
    const auto fault = Failing(MonkeyCheck::Kind::Settled);
    return fault ? std::optional<std::string>("stuck: " + *fault) : std::nullopt;
}

// eventsRun counts finished events, so the one under way is one more: during event 42 it is still
// 41. The thirteenth note pushes out the oldest.
void Monkey::Note(std::string event) {
    auto& recent = m_report.recent;
    recent.push_back(std::to_string(m_report.eventsRun + 1) + ": " + std::move(event));
    if (recent.size() > kRecentEvents) recent.erase(recent.begin());
}

// The replay line is built anew from the current screen size. Screens come out sorted and without
// repeats because they are kept in a set.
std::string Monkey::Describe(const MonkeyReport& report, const MonkeyOptions& options) {
    std::string reached;
    for (const std::string& screen : report.reached) {
        reached += (reached.empty() ? "" : ", ") + screen;
    }
    if (reached.empty()) reached = "none";
    if (report.ok) {
        return "monkey: " + std::to_string(report.eventsRun) + " events, seed " +
               std::to_string(options.seed) +
               ": no fault; restarts: " + std::to_string(report.restarts) +
               "; screens reached: " + reached + "\n";
    }
    std::string text = "monkey: fault at event " + std::to_string(report.eventsRun) + " of " +
                       std::to_string(options.events) + ", seed " + std::to_string(options.seed) +
                       ": " + report.fault + "\n" + "replay: " + Replay(options) +
                       "\nlast events:\n";
    for (const std::string& event : report.recent) text += "  " + event + "\n";
    text += "screens reached: " + reached + "\n";
    return text;
}

}  // namespace ShapePuzzle
