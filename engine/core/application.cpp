#include "engine/core/application.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Engine {
namespace {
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
AppState& state() {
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
    return state().playing;
}
void Application::SetPlaying(bool playing) {
    state().playing = playing;
}
void Application::Quit() {
    state().quitRequested = true;
}
bool Application::QuitRequested() {
    return state().quitRequested;
}
void Application::ClearQuitRequest() {
    state().quitRequested = false;
}
bool Application::analyticsEnabled() {
    return state().analytics;
}
void Application::SetAnalyticsEnabled(bool enabled) {
    state().analytics = enabled;
}
bool Application::performanceReportingEnabled() {
    return state().performanceReporting;
}
void Application::SetPerformanceReportingEnabled(bool enabled) {
    state().performanceReporting = enabled;
}
bool Application::analyticsInitializeOnStartup() {
    return state().analyticsInitializeOnStartup;
}
void Application::SetAnalyticsInitializeOnStartup(bool enabled) {
    state().analyticsInitializeOnStartup = enabled;
}
bool Application::limitUserTracking() {
    return state().limitUserTracking;
}
void Application::SetLimitUserTracking(bool enabled) {
    state().limitUserTracking = enabled;
}
bool Application::deviceStatsEnabled() {
    return state().deviceStats;
}
void Application::SetDeviceStatsEnabled(bool enabled) {
    state().deviceStats = enabled;
}
bool Application::isPaused() {
    return state().paused;
}

void Application::SetPaused(bool paused) {
    if (state().paused == paused) return;
    state().paused = paused;
    World::Get().ForEachBehaviour([paused](Behaviour& behaviour) {
        World::Get().Enter(&behaviour);
        try {
            behaviour.OnApplicationPause(paused);
        } catch (...) {
            Log::Error("OnApplicationPause threw");
        }
        World::Get().Leave();
    });
}

void Application::SendQuit() {
    World::Get().ForEachBehaviour([](Behaviour& behaviour) {
        World::Get().Call(behaviour, &Behaviour::OnApplicationQuit, "OnApplicationQuit");
    });
    quitting.Raise();
}

}  // namespace Engine
