#pragma once
// Settings of the analytics stand-in, from a JSON file and then environment overrides:
//   {"events_file": "<data folder>/analytics_events.jsonl", "check_latency_ms": 100,
//    "fail_dependencies": false, "failure_status": "UnavailableOther",
//    "collection_enabled": true}
//   SP_ANALYTICS_SETTINGS (the file, when no path is given), SP_ANALYTICS_EVENTS_FILE,
//   SP_ANALYTICS_CHECK_LATENCY_MS, SP_ANALYTICS_FAIL_DEPENDENCIES, SP_ANALYTICS_FAILURE_STATUS.
// Thread safety: plain values; load on any thread.

#include <string>

#include "services/common/environment.h"

namespace Services {

/// Outcome of the dependency check, as a real client reports it.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

/// The status by name ("Available", "UnavailableOther", ...).
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsSettings {
    std::string eventsFile;         // JSON-lines file events are appended to; empty: memory only
    int checkLatencyMs = 100;       // time the dependency check takes
    bool failDependencies = false;  // the check reports failureStatus instead of Available
    DependencyStatus failureStatus = DependencyStatus::UnavailableOther;  // the forced status
    bool collectionEnabled = true;  // collection switch at start

    /// Defaults, then the JSON file (settingsFile, or SP_ANALYTICS_SETTINGS when empty), then
    /// the environment. A missing or broken file is logged and leaves the defaults.
    static AnalyticsSettings Load(const std::string& settingsFile, const Environment& env);
};

}  // namespace Services
