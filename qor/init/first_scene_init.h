#pragma once
// QOR::Common::FirstSceneInit: the start-up scene's component. On its first frame it sets 60
// frames per second, creates the persistent root object DDOL, runs the set-up hooks, switches
// off the engine's own usage and performance reporting and starts the analytics client's
// dependency check. It does not wait for the check (the client holds the events given before
// the check reports, and records them in order then): it touches the analytics and
// push-messaging services, which set themselves up on first use, and loads the next scene by
// name (an empty name stays in this scene). The check's answer is logged whenever it comes.
// Thread safety: main thread only; the dependency check's answer comes back to the main thread
// as a continuation keyed by DDOL (MainThread::Post), which outlives the start-up scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace QOR::Common {

class FirstSceneInit : public Engine::NeverCloned<FirstSceneInit> {
public:
    using SetupHooks = std::vector<std::function<void()>>;

    /// nextScene and the set-up hooks are scene data.
    explicit FirstSceneInit(std::string nextScene = {}, SetupHooks onSetup = {});

    /// The set-up hooks run on the first frame, in order.
    const SetupHooks& OnSetup() const { return onSetup; }
    /// The scene loaded once start-up is done ("" stays).
    const std::string& NextScene() const { return nextScene; }
    /// Whether the dependency check has reported.
    bool IsDone() const { return isDone; }

    void Start() override;

private:
    void StartDependencyCheck();
    void FinishStartUp();

    std::string nextScene;
    SetupHooks onSetup;
    bool isDone = false;
};

}  // namespace QOR::Common
