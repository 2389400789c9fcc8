/*
 * Owns the world and drives the engine frame by frame against a supplied clock. Construction
 * clears what an earlier instance left in the process-wide services, and RunFrame then calls each
 * of them in a fixed order. Run repeats that until a quit is requested and paces it to the frame
 * rate. Quit, Shutdown and the destructor all lead to the same teardown, which takes effect once.
 */
#include "engine/core/runtime.h"

#include "engine/core/application.h"
#include "engine/core/background_task.h"
#include "engine/core/frame_hooks.h"
#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/core/resources.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/task_lane.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace Engine {
namespace {
Runtime*& current() {
    static Runtime* runtime = nullptr;
    return runtime;
}

void DestroyEverything() {
    RoutineScheduler::Get().Clear();
    World::Get().DestroyAll();
    Resources::ForgetTemplates();
    // Cleared again because code that runs while the world is destroyed can start new routines.
    RoutineScheduler::Get().Clear();
}

void ResetEngineState() {
    DestroyEverything();
    SceneManager::ResetState();
    InputQueue::Clear();
    MainThread::Clear();
    Time::Reset();
    Application::ClearQuitRequest();
}
}  // namespace

Runtime::Runtime(Clock& clock) : m_clock(clock), m_world(std::make_unique<World>()) {
    if (current()) Log::Warning("A second engine Runtime was created; the first one is replaced");
    MainThread::BindToCurrentThread();
    if (World::Exists()) DestroyEverything();  // the scene of the Runtime this one replaces
    World::Attach(*m_world);
    ResetEngineState();
    current() = this;
    // Read after the reset, so the first frame's delta does not include the time spent on it.
    m_lastFrame = m_clock.Now();
    Application::SetPlaying(true);
}

Runtime::~Runtime() {
    Shutdown();
    // Still attached while it goes, so its last behaviours find the world they leave.
    World* world = m_world.get();
    // reset() empties m_world before the destructor runs, hence the raw pointer kept for Detach.
    m_world.reset();
    World::Detach(world);
    // A Runtime that was already replaced must not unset its successor.
    if (current() == this) current() = nullptr;
}

Runtime* Runtime::Current() {
    return current();
}

void Runtime::RunFrame() {
    const double now = m_clock.Now();
    Time::BeginFrame(now - m_lastFrame);
    m_lastFrame = now;
    SceneManager::ApplyPendingLoad();
    FrameHooks::Run(FramePhase::Input);
    FrameHooks::Run(FramePhase::Network);
    MainThread::Flush();
    World& world = World::Get();
    world.RunUpdate();
    world.RunLateUpdate();
    RoutineScheduler::Get().StepRoutines();
    FrameHooks::Run(FramePhase::Tweens);
    world.FlushDestroyed();
    FrameHooks::Run(FramePhase::Render);
    RoutineScheduler::Get().StepEndOfFrame();
    TaskLane::RunBetweenFrames();
    BackgroundTask::ReapFinished();
}

int Runtime::Run() {
    double nextFrame = m_clock.Now();
    while (!Application::QuitRequested()) {
        RunFrame();
        int fps = Time::targetFrameRate();
        // With a cap of 60, a target of 0 or 144 becomes 60, while 30 stays 30.
        if (m_maxFrameRate > 0 && (fps <= 0 || fps > m_maxFrameRate)) fps = m_maxFrameRate;
        if (fps <= 0) continue;
        // Advancing from the planned time rather than from now keeps small oversleeps from adding
        // up.
        nextFrame += 1.0 / fps;
        const double now = m_clock.Now();
        // After a stall, start counting again instead of racing to catch up.
        if (nextFrame < now - 0.25) nextFrame = now;
        m_clock.SleepUntil(nextFrame);
    }
    Quit();
    return 0;
}

void Runtime::Quit() {
    if (!m_quitSent && !m_shutDown) {
        // Set before sending, so a quit handler that calls Quit does not send it twice.
        m_quitSent = true;
        Application::SendQuit();
    }
    Shutdown();
}

void Runtime::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    DestroyEverything();
    Application::SetPlaying(false);
}

}  // namespace Engine
