#pragma once
// QOR::Common::DDOL: the component of the persistent root object "DDOL", which survives scene
// loads. Services without a scene object of their own host their stepped routines on it, and it
// forwards the application's pause, quit and per-frame callbacks to its subscribers.
// Thread safety: main thread only.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace QOR::Common {

class DDOL : public Engine::NeverCloned<DDOL> {
public:
    /// The one DDOL, creating the root object on first use.
    static DDOL* Instance();
    /// Creates the root object "DDOL" with its component, kept across scene loads, unless one
    /// exists.
    static void Setup();
    /// Does nothing; calling it through Instance() forces the creation.
    void Preload() {}

    /// Raised when the application pauses (true) or resumes (false).
    Engine::Event<bool> OnApplicationPauseE;
    /// Raised when the application quits.
    Engine::Event<> OnApplicationQuitE;
    /// Raised each frame.
    Engine::Event<> OnUpdateE;

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static inline Engine::ObjectRef<DDOL> _instance;
};

}  // namespace QOR::Common
