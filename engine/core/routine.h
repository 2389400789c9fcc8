#pragma once
// Stepped routines: C++20 coroutines hosted by a Behaviour and stepped by the engine each frame.
//
//   Engine::Routine Blink() {
//       for (int i = 0; i < 3; ++i) {
//           image->SetActive(false);
//           co_await Engine::WaitForSeconds(0.2f);
//           image->SetActive(true);
//           co_await Engine::NextFrame{};
//       }
//   }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first co_await when started. Every wait except
// WaitForEndOfFrame is checked in the routine phase of the frame, from the next frame on (a wait
// always lasts at least one frame); WaitForEndOfFrame resumes after this frame's render.
// Awaiting another routine's handle waits until it ends; awaiting a Routine starts it on the same
// host and waits for it. Deactivating or destroying the host ends its routines at once (a routine
// that deactivates its own host ends at its next co_await).
// Thread safety: main thread only.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

class Behaviour;

/// Weak handle to a started routine; reads as not running once it ended or was stopped.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    /// Whether the routine is still running (started and neither ended nor stopped).
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : std::uint8_t {
    None,        // resume in the next routine phase
    GameTime,    // until game time reaches `until`
    RealTime,    // until real time reaches `until`
    EndOfFrame,  // after this frame's render
    Until,       // until the condition is true
    While,       // while the condition is true
    Routine,     // until the target routine ends
};

/// What a suspended routine waits for.
struct WaitState {
    WaitKind kind = WaitKind::None;
    std::uint64_t fromFrame = 0;  // not resumed before this frame
    double until = 0;
    std::function<bool()> condition;
    RoutineHandle target;
};

/// Waits the given seconds of game time (scaled by the time scale).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
/// Waits the given seconds of real time (ignores the time scale).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
/// Waits until the next frame's routine phase.
struct NextFrame {};
/// Waits until the end of this frame, after render.
struct WaitForEndOfFrame {};
/// Waits until the condition holds (checked once per frame).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};
/// Waits while the condition holds (checked once per frame).
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};

/// The return type of a stepped routine. Move-only; hand it to Behaviour::StartRoutine.
class Routine {
public:
    struct promise_type;
    using Coro = std::coroutine_handle<promise_type>;

    /// What every co_await inside a routine turns into; the wait itself sits in the promise.
    struct Awaiter {
        bool ready = false;  // true: nothing to wait for, go straight on
        bool await_ready() const noexcept { return ready; }
        void await_suspend(Coro) const noexcept {}
        void await_resume() const noexcept {}
    };

    /// Coroutine state: what the routine waits for, its host and its own handle.
    struct promise_type {
        WaitState wait;
        Behaviour* host = nullptr;
        RoutineHandle self;

        // The coroutine protocol: created suspended, kept after the end until the scheduler
        // frees it; an escaping exception is logged and ends the routine.
        Routine get_return_object() { return Routine(Coro::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // Only the engine's waits can be awaited; each records itself in `wait`.
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitForEndOfFrame);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        Awaiter await_transform(RoutineHandle target);
        Awaiter await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_coro(std::exchange(o.m_coro, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Whether this holds a routine not yet started.
    bool Valid() const { return static_cast<bool>(m_coro); }
    /// Gives up the coroutine (used by the scheduler that takes it over).
    Coro Release() { return std::exchange(m_coro, {}); }

private:
    explicit Routine(Coro coro) : m_coro(coro) {}
    Coro m_coro;
};

}  // namespace Engine
