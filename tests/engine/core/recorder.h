/*
 * Builds each entry from the tag, a colon and the callback's name, so that recorders sharing one
 * vector stay distinguishable and a test can compare the exact order of calls. Update and
 * LateUpdate can be muted, as they would otherwise add entries frame after frame.
 */
#pragma once
// Test helper: a behaviour that writes each lifecycle callback it receives into a shared journal.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace Engine::Testing {

using Journal = std::vector<std::string>;

class Recorder : public Cloneable<Recorder> {
public:
    Recorder(Journal* journal, std::string tag) : m_journal(journal), m_tag(std::move(tag)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        startFrame = Time::frameCount();
        Note("Start");
    }
    void Update() override {
        // Counted even when recordUpdates is off.
        ++updates;
        if (recordUpdates) Note("Update");
    }
    void LateUpdate() override {
        if (recordUpdates) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
    // The copy keeps the journal pointer and the tag, so its calls land in the same vector under
    // the same name.
    std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }

    int updates = 0;
    std::uint64_t startFrame = 0;
    bool recordUpdates = true;

private:
    void Note(const char* what) { m_journal->push_back(m_tag + ":" + what); }
    // Not owned: the vector must outlive the last callback, including those during teardown.
    Journal* m_journal;
    std::string m_tag;
};

}  // namespace Engine::Testing
