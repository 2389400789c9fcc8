/*
 * Builds the analytics settings in layers, the struct's defaults, then the JSON file, then the
 * environment, so a later source wins. ApplyFile writes straight into the struct; the JSON
 * exceptions it lets out are caught in Load, which then carries on with the environment. Status
 * names are spelled only in DependencyStatusName, and reading one searches through its output.
 */
#include "services/analytics/analytics_settings.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "engine/core/log.h"
#include "engine/io/checked_number.h"
#include "engine/io/json_number.h"
#include "services/common/settings_file.h"

namespace Services {
namespace {

// StatusFromName searches only this list, so a status added to the enum must be added here too or
// its name is rejected as unknown.
constexpr DependencyStatus kStatuses[] = {
    DependencyStatus::Available,
    DependencyStatus::UnavailableDisabled,
    DependencyStatus::UnavailableInvalid,
    DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailablePermission,
    DependencyStatus::UnavailableUpdaterequired,
    DependencyStatus::UnavailableUpdating,
    DependencyStatus::UnavailableOther,
};

// The match is exact and case-sensitive: "available" finds nothing, is logged, and leaves the
// caller's status as it was.
std::optional<DependencyStatus> StatusFromName(const std::string& name) {
    for (auto status : kStatuses) {
        if (name == DependencyStatusName(status)) return status;
    }
    Engine::Log::Warning("Analytics: unknown dependency status '" + name + "'; ignored");
    return std::nullopt;
}

void ApplyFile(AnalyticsSettings& s, const std::string& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        Engine::Log::Warning("Analytics: settings file " + path + " not found; defaults used");
        return;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the warning below.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Engine::Log::Warning("Analytics: settings file " + path +
                             " is not a JSON object; defaults used");
        return;
    }
    // An absent key keeps the current value. A present one of the wrong type throws, and fields
    // assigned before it stay changed.
    s.eventsFile = j.value("events_file", s.eventsFile);
    s.checkLatencyMs = Engine::JsonNumberOrThrow(j, "check_latency_ms", s.checkLatencyMs);
    s.failDependencies = j.value("fail_dependencies", s.failDependencies);
    s.collectionEnabled = j.value("collection_enabled", s.collectionEnabled);
    if (j.contains("failure_status")) {
        if (auto status = StatusFromName(j["failure_status"].get<std::string>())) {
            s.failureStatus = *status;
        }
    }
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when the switch misses one.
    return "UnavailableOther";
}

AnalyticsSettings AnalyticsSettings::Load(const std::string& settingsFile, const Environment& env) {
    AnalyticsSettings s;
    const std::string path =
        settingsFile.empty() ? env.Get("SP_ANALYTICS_SETTINGS").value_or("") : settingsFile;
    if (!path.empty()) {
        try {
            ApplyFile(s, path);
        } catch (const nlohmann::json::exception& e) {
            Engine::Log::Warning("Analytics: settings file " + path + ": " + e.what());
        }
    }
    if (auto v = env.Get("SP_ANALYTICS_EVENTS_FILE")) s.eventsFile = *v;
    if (auto v = env.GetNumber("SP_ANALYTICS_CHECK_LATENCY_MS")) {
        // A number that does not convert to int keeps the value from the file or the default.
        s.checkLatencyMs = Engine::CheckedInteger<int>(*v).value.value_or(s.checkLatencyMs);
    }
    if (auto v = env.GetBool("SP_ANALYTICS_FAIL_DEPENDENCIES")) s.failDependencies = *v;
    if (auto v = env.Get("SP_ANALYTICS_FAILURE_STATUS")) {
        if (auto status = StatusFromName(*v)) s.failureStatus = *status;
    }
    // Clamped last, so a negative from either source, say -5, becomes 0.
    if (s.checkLatencyMs < 0) s.checkLatencyMs = 0;
    return s;
}

}  // namespace Services
