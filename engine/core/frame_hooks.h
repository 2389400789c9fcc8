#pragma once
// Where other engine modules plug into the frame: the UI adds input and pointer handling to Input,
// io its web-request pump to Network, the tweening facility its update to Tweens, the backend its
// drawing to Render. Hooks of a phase run in the order they were added. Hooks added or removed
// while a phase runs take effect from the next run. A hook that throws is logged.
// Registrations outlive a Runtime; use Set with a key to register idempotently.
// Thread safety: main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class FramePhase { Input, Network, Tweens, Render };

class FrameHooks {
public:
    using Hook = std::function<void()>;

    /// Adds a hook to a phase; returns an id for Remove.
    static int Add(FramePhase phase, Hook hook);
    /// Adds a hook under a key, replacing an earlier hook with the same key.
    static void Set(std::string key, FramePhase phase, Hook hook);
    /// Removes a hook by id.
    static void Remove(int id);
    /// Removes the hook registered under the key.
    static void Remove(std::string_view key);
    /// Engine loop: runs the phase's hooks.
    static void Run(FramePhase phase);
    /// Number of hooks of a phase.
    static int Count(FramePhase phase);
    /// Removes every hook.
    static void Clear();
};

}  // namespace Engine
