#pragma once
// The engine loop. One frame, in this order:
//   1. time       Time advances by the real time since the previous frame (frameCount + 1)
//   2. scene      a scene load asked for since the previous frame is carried out
//   3. Input      hooks: input and pointer events (the UI drains the InputQueue here)
//   4. Network    hooks: the web-request pump
//   5. main thread  calls posted with MainThread::Post run (those for destroyed objects are
//                   dropped); completions of background tasks arrive here
//   6. update     Start for behaviours enabled since, then Update, then LateUpdate
//   7. routines   routines whose frame, time or condition wait is over resume
//   8. Tweens     hooks: the tweening facility
//   9. destroy    objects and components passed to Destroy go (OnDisable, OnDestroy)
//  10. Render     hooks: drawing and presenting
//  11. end of frame  routines waiting for WaitForEndOfFrame resume
//  12. between frames  in the threadless form, due task-lane jobs run (task_lane.h); lanes of
//                   finished background tasks are freed
// One Runtime at a time: creating it makes its thread the main thread, destroys the scene of
// any Runtime before it, makes its own (World::Get's while it lives) and resets routines, time,
// pending scene load and main-thread calls (registrations of scenes, templates, loaders and
// frame hooks stay); destroying it destroys every object and then its scene. Run() loops until
// Application::Quit, limiting to Time::targetFrameRate, and to the display's rate where one is set
// (frames faster than the display shows are never seen). Thread safety: main thread only.

#include <memory>

namespace Engine {

class Clock;
class World;

class Runtime {
public:
    /// Starts a fresh engine on the given clock (which must outlive the Runtime).
    explicit Runtime(Clock& clock);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// Runs one frame in the order above.
    void RunFrame();
    /// Runs frames until Application::Quit, then quits (OnApplicationQuit, `quitting`); returns 0.
    int Run();
    /// Sends OnApplicationQuit and Application::quitting once, then destroys every object.
    void Quit();
    /// Destroys every object without the quit notifications (idempotent).
    void Shutdown();
    /// Run() never runs more frames a second than this (0: no limit beyond the target rate).
    void SetMaxFrameRate(int framesPerSecond) { m_maxFrameRate = framesPerSecond; }
    /// The clock the loop reads.
    Clock& clock() const { return m_clock; }
    /// The running Runtime, or nullptr.
    static Runtime* Current();

private:
    Clock& m_clock;
    std::unique_ptr<World> m_world;
    double m_lastFrame = 0;
    int m_maxFrameRate = 0;
    bool m_shutDown = false;
    bool m_quitSent = false;
};

}  // namespace Engine
