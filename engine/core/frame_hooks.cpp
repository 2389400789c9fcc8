/*
 * Keeps one process-wide list of callbacks, each tagged with a frame phase, and runs those of a
 * given phase in list order. Removal only marks an entry dead; the entry is erased at once when no
 * run is in progress, otherwise when the outermost run ends.
 */
#include "engine/core/frame_hooks.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/log.h"

namespace Engine {
namespace {
struct HookEntry {
    int id = 0;
    std::string key;
    FramePhase phase = FramePhase::Input;
    FrameHooks::Hook hook;
    bool alive = true;
};

struct HookState {
    // Held by pointer so that a hook adding another hook can grow the vector without moving the
    // one being called.
    std::vector<std::unique_ptr<HookEntry>> entries;
    int nextId = 0;
    // A depth, not a flag: a hook may call Run itself, and the inner run's end must not erase
    // entries the outer one still indexes.
    int running = 0;
    bool dirty = false;
};

// One per process: hooks stay registered from one Runtime to the next.
HookState& hookState() {
    static HookState s;
    return s;
}

void Compact() {
    HookState& s = hookState();
    if (!s.dirty || s.running > 0) return;
    std::erase_if(s.entries, [](const auto& entry) { return !entry->alive; });
    s.dirty = false;
}

void Kill(HookEntry& entry) {
    entry.alive = false;
    hookState().dirty = true;
    Compact();
}
}  // namespace

int FrameHooks::Add(FramePhase phase, Hook hook) {
    auto entry = std::make_unique<HookEntry>();
    entry->id = ++hookState().nextId;
    entry->phase = phase;
    entry->hook = std::move(hook);
    hookState().entries.push_back(std::move(entry));
    return hookState().nextId;
}

// A replacement goes to the end of the order, not into the old hook's place. An empty key replaces
// nothing, so each such call adds another hook.
void FrameHooks::Set(std::string key, FramePhase phase, Hook hook) {
    Remove(std::string_view(key));
    const int id = Add(phase, std::move(hook));
    hookState().entries.back()->key = std::move(key);
    (void)id;
}

void FrameHooks::Remove(int id) {
    for (auto& entry : hookState().entries) {
        // Must return here: Kill may erase from the vector this loop is iterating.
        if (entry->alive && entry->id == id) return Kill(*entry);
    }
}

void FrameHooks::Remove(std::string_view key) {
    if (key.empty()) return;
    for (auto& entry : hookState().entries) {
        if (entry->alive && entry->key == key) return Kill(*entry);
    }
}

void FrameHooks::Run(FramePhase phase) {
    HookState& s = hookState();
    ++s.running;
    // Fixed before the loop, so hooks added meanwhile, at index count or later, wait for the next
    // run.
    const std::size_t count = s.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        HookEntry& entry = *s.entries[i];
        if (!entry.alive || entry.phase != phase || !entry.hook) continue;
        try {
            entry.hook();
        } catch (const std::exception& e) {
            Log::Error(std::string("Frame hook threw: ") + e.what());
        } catch (...) {
            Log::Error("Frame hook threw an unknown exception");
        }
    }
    --s.running;
    Compact();
}

int FrameHooks::Count(FramePhase phase) {
    return static_cast<int>(std::count_if(
        hookState().entries.begin(), hookState().entries.end(),
        [phase](const auto& entry) { return entry->alive && entry->phase == phase; }));
}

void FrameHooks::Clear() {
    for (auto& entry : hookState().entries) entry->alive = false;
    hookState().dirty = true;
    Compact();
}

}  // namespace Engine
