#pragma once
// Application facts and requests: the platform, the editor flag (never set in our engine), the
// engine's own usage and performance reporting switches (kept for the start-up code that turns
// them off; the engine reports nothing either way), pause/resume dispatch and quit.
// Thread safety: main thread only.

#include "engine/core/event.h"

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android };

class Application {
public:
    /// The platform the game runs on.
    static RuntimePlatform platform();
    /// Whether it runs inside an editor: never.
    static bool isEditor() { return false; }
    /// Whether the engine loop is running (a Runtime exists).
    static bool isPlaying();
    /// Engine loop: marks the loop as running or not.
    static void SetPlaying(bool playing);

    /// Asks the loop to stop after the current frame.
    static void Quit();
    /// Whether Quit was asked.
    static bool QuitRequested();
    /// Engine loop: forgets a quit request.
    static void ClearQuitRequest();

    /// The engine's usage reporting switch (on by default).
    static bool analyticsEnabled();
    /// Sets the usage reporting switch.
    static void SetAnalyticsEnabled(bool enabled);
    /// The engine's performance reporting switch (on by default).
    static bool performanceReportingEnabled();
    /// Sets the performance reporting switch.
    static void SetPerformanceReportingEnabled(bool enabled);
    /// Whether the engine's usage reporting starts by itself (on by default).
    static bool analyticsInitializeOnStartup();
    /// Sets the usage reporting's start-by-itself switch.
    static void SetAnalyticsInitializeOnStartup(bool enabled);
    /// The usage reporting's limit-user-tracking switch (on by default).
    static bool limitUserTracking();
    /// Sets the limit-user-tracking switch.
    static void SetLimitUserTracking(bool enabled);
    /// The usage reporting's device-statistics switch (on by default).
    static bool deviceStatsEnabled();
    /// Sets the device-statistics switch.
    static void SetDeviceStatsEnabled(bool enabled);

    /// Pauses or resumes the application: OnApplicationPause(paused) to every awake behaviour of
    /// the scene, once per change.
    static void SetPaused(bool paused);
    /// Whether the application is paused.
    static bool isPaused();
    /// Sends OnApplicationQuit to every awake behaviour of the scene and raises `quitting`.
    static void SendQuit();

    /// Raised once when the application quits, after the behaviours' OnApplicationQuit.
    static inline Event<> quitting;
};

}  // namespace Engine
