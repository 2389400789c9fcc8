#pragma once
// Analytics stand-in. Offers what a mobile analytics client offers: the asynchronous
// dependency check, events with or without parameters, user properties, the collection
// switch and the predefined level events. Accepted events are appended as JSON lines to the
// settings' events file and kept in memory; names that break the client's rules are logged
// and dropped, as a real client drops them. Events and properties given while the first
// dependency check runs are held and recorded, in the order given, the moment it reports, so
// start-up need not wait for the check.
// Thread safety: every member may be called from any thread (the dependency check's
// continuation runs on the client's worker thread and may log events from there).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "services/analytics/analytics_settings.h"
#include "services/common/task.h"

namespace Engine {
class TaskLane;
}

namespace Services {


/// Predefined event and parameter names of the client.
namespace AnalyticsNames {
inline constexpr const char* EventLevelStart = "level_start";  // a level begins
inline constexpr const char* EventLevelEnd = "level_end";      // a level ends
inline constexpr const char* ParameterLevelName = "level_name";
inline constexpr const char* ParameterLevel = "level";
inline constexpr const char* ParameterSuccess = "success";
inline constexpr const char* ParameterValue = "value";
inline constexpr const char* ParameterCurrency = "currency";
}  // namespace AnalyticsNames

/// One event parameter: an integer, a floating-point number or a text.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

/// An event as the client accepted it.
struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

/// The client's application object; a real client sets itself up when it is first asked for.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";  // the default application's name
};

class AnalyticsClient {
public:
    /// Longest event or parameter name.
    static constexpr std::size_t kMaxEventNameLength = 40;
    /// Longest user-property name.
    static constexpr std::size_t kMaxUserPropertyNameLength = 24;
    /// Longest user-property value.
    static constexpr std::size_t kMaxUserPropertyValueLength = 36;
    /// Most parameters one event carries; further ones are dropped.
    static constexpr std::size_t kMaxParameters = 25;

    explicit AnalyticsClient(AnalyticsSettings settings);
    /// Stops the worker; a check still running never completes.
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    /// Checks (and would fix) the client's dependencies; completes on the worker thread with
    /// Available, or with the settings' failure status when failure is forced. Until the first
    /// check reports, events and properties are held (then recorded before it completes).
    Task<DependencyStatus> CheckAndFixDependenciesAsync();
    /// The default application object, made on the first call and the same one afterwards.
    const AnalyticsApp& DefaultInstance();
    /// Whether the default application object has been made.
    bool HasDefaultInstance() const;
    /// Logs an event without parameters.
    void LogEvent(const std::string& name);
    /// Logs an event with parameters (in the given order).
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    /// Sets a user property.
    void SetUserProperty(const std::string& name, const std::string& value);
    /// Switches collection on or off; while off, events and properties are not recorded.
    void SetAnalyticsCollectionEnabled(bool enabled);
    /// Whether collection is on.
    bool AnalyticsCollectionEnabled() const;

    /// Events accepted so far, in order (not those still held for the first check).
    std::vector<AnalyticsEvent> Events() const;
    /// User properties set so far.
    std::map<std::string, std::string> UserProperties() const;
    /// Whether name follows the rules: letters, digits and underscores, starting with a
    /// letter, at most maxLength characters, and no reserved prefix ("firebase_", "google_",
    /// "ga_").
    static bool IsValidName(const std::string& name, std::size_t maxLength);
    /// The JSON lines of an events file, in order; a line that is not a whole JSON object (torn
    /// by a crash mid-write) is skipped with a warning. A missing file has no lines.
    static std::vector<std::string> ReadEventsFile(const std::string& path);

private:
    // An event or a user property given while the first dependency check runs.
    struct Held {
        std::string line;                     // its JSON line
        std::optional<AnalyticsEvent> event;  // an event, else a property:
        std::string property, value;
    };
    enum class CheckState { NotStarted, FirstRunning, Reported };

    void Append(const std::string& jsonLine);
    /// Records an event or property now, or holds it while the first check runs (m_mutex held).
    void Record(Held held);
    /// Records what was held, in order (m_mutex held).
    void RecordHeld();

    AnalyticsSettings m_settings;
    std::unique_ptr<Engine::TaskLane> m_worker;
    mutable std::mutex m_mutex;  // guards everything below
    bool m_collectionEnabled = true;
    CheckState m_checkState = CheckState::NotStarted;
    std::vector<Held> m_held;
    std::vector<AnalyticsEvent> m_events;
    std::map<std::string, std::string> m_userProperties;
    bool m_fileErrorLogged = false;
    bool m_fileEndChecked = false;  // the file's last line was checked for a tear
    std::unique_ptr<AnalyticsApp> m_defaultApp;
};

}  // namespace Services
