/*
 * Holds the process-wide application flags in one function-local static and passes pause and quit
 * on to the scene's behaviours. Most functions only read or write a flag: setting a reporting
 * switch or asking to quit starts nothing by itself, and the code concerned has to read the flag
 * back. SetPaused and SendQuit are the two that reach into the World. The flags are plain bools
 * without a lock.
 */
#include "engine/core/application.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Engine {
namespace {
// The initial values are what the getters return until a setter runs: reporting switches on;
// playing, quit and pause off.
struct AppState {
    bool playing = false;
    bool quitRequested = false;
    bool analytics = true;
    bool performanceReporting = true;
    bool analyticsInitializeOnStartup = true;
    bool limitUserTracking = true;
    bool deviceStats = true;
    bool paused = false;
};

// One per process, like the application it describes; each Runtime clears the quit request.
AppState& appState() {
    static AppState s;
    return s;
}
}  // namespace

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isPlaying() {
    return appState().playing;
}
void Application::SetPlaying(bool playing) {
    appState().playing = playing;
}
void Application::Quit() {
    appState().quitRequested = true;
}
bool Application::QuitRequested() {
    return appState().quitRequested;
}
void Application::ClearQuitRequest() {
    appState().quitRequested = false;
}
bool Application::analyticsEnabled() {
    return appState().analytics;
}
void Application::SetAnalyticsEnabled(bool enabled) {
    appState().analytics = enabled;
}
bool Application::performanceReportingEnabled() {
    return appState().performanceReporting;
}
void Application::SetPerformanceReportingEnabled(bool enabled) {
    appState().performanceReporting = enabled;
}
bool Application::analyticsInitializeOnStartup() {
    return appState().analyticsInitializeOnStartup;
}
void Application::SetAnalyticsInitializeOnStartup(bool enabled) {
    appState().analyticsInitializeOnStartup = enabled;
}
bool Application::limitUserTracking() {
    return appState().limitUserTracking;
}
void Application::SetLimitUserTracking(bool enabled) {
    appState().limitUserTracking = enabled;
}
bool Application::deviceStatsEnabled() {
    return appState().deviceStats;
}
void Application::SetDeviceStatsEnabled(bool enabled) {
    appState().deviceStats = enabled;
}
bool Application::isPaused() {
    return appState().paused;
}

// The flag changes before the callbacks, so isPaused already gives the new value inside
// OnApplicationPause. Starting from false, the calls true, true, false send two rounds, not three.
void Application::SetPaused(bool paused) {
    if (appState().paused == paused) return;
    appState().paused = paused;
    World::Get().ForEachBehaviour([paused](Behaviour& behaviour) {
        World::Get().Enter(&behaviour);
        // Catching per behaviour lets the rest still hear of the change, and guarantees that Leave
        // matches the Enter above.
        try {
            behaviour.OnApplicationPause(paused);
        } catch (...) {
            Log::Error("OnApplicationPause threw");
        }
        World::Get().Leave();
    });
}

// No flag records that this ran: a second call would send everything again, so call it once per
// quit.
void Application::SendQuit() {
    World::Get().ForEachBehaviour([](Behaviour& behaviour) {
        World::Get().Call(behaviour, &Behaviour::OnApplicationQuit, "OnApplicationQuit");
    });
    quitting.Raise();
}

}  // namespace Engine
