/*
 * Validates events and user properties, turns each into one JSON line, and keeps the accepted ones
 * in memory and, when a path is set, in a file it appends to. LogEvent and SetUserProperty build
 * the line without the lock, then hand it to Record under m_mutex, which stores it at once or
 * holds it while the first dependency check runs. The check's task on the worker lane empties the
 * held list before it completes its result. ReadEventsFile reads such a file back and needs no
 * client.
 */
#include "services/analytics/analytics_client.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/task_lane.h"

namespace Services {
namespace {

using nlohmann::json;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The variant's alternative decides the JSON type: an integer 5 is written as 5, a double 5 as
// 5.0, a text in quotes.
json ParameterValue(const AnalyticsParameter& p) {
    return std::visit([](const auto& v) { return json(v); }, p.value);
}

}  // namespace

// The collection flag reads m_settings, declared first and so already filled; the settings
// argument has been moved from by then.
AnalyticsClient::AnalyticsClient(AnalyticsSettings settings)
    : m_settings(std::move(settings)),
      m_worker(std::make_unique<Engine::TaskLane>()),
      m_collectionEnabled(m_settings.collectionEnabled) {}

// Members declared after m_worker, the mutex and the held list among them, are destroyed before
// it, so the lane must stop here while its tasks can still use them.
AnalyticsClient::~AnalyticsClient() {
    m_worker->Stop();
}

bool AnalyticsClient::IsValidName(const std::string& name, std::size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name) {
        // Bytes above 127 are refused whatever the C locale counts as a letter, so names stay
        // ASCII.
        if (!(std::isalnum(c) || c == '_') || c > 127) return false;
    }
    // Only a whole prefix at position 0 counts, in this exact case: "ga_x" is refused, "gap" and
    // "mega_x" pass.
    for (const char* reserved : {"firebase_", "google_", "ga_"}) {
        if (name.rfind(reserved, 0) == 0) return false;
    }
    return true;
}

Task<DependencyStatus> AnalyticsClient::CheckAndFixDependenciesAsync() {
    TaskCompletionSource<DependencyStatus> source;
    Task<DependencyStatus> task = source.GetTask();
    const DependencyStatus status =
        m_settings.failDependencies ? m_settings.failureStatus : DependencyStatus::Available;
    {
        std::lock_guard lock(m_mutex);
        // Only the first check starts the holding; a check begun after one has reported leaves
        // recording immediate.
        if (m_checkState == CheckState::NotStarted) m_checkState = CheckState::FirstRunning;
    }
    // On the worker: what was held is recorded before any continuation of the check runs. The
    // worker stops (and drops this) before the client is destroyed.
    m_worker->Post(
        [this, source, status]() mutable {
            {
                std::lock_guard lock(m_mutex);
                // Must precede RecordHeld: in state FirstRunning, Record would put each entry
                // straight back into m_held.
                m_checkState = CheckState::Reported;
                RecordHeld();
            }
            // Completed outside the lock, because a continuation may log events and m_mutex is not
            // recursive.
            source.SetResult(status);
        },
        std::chrono::milliseconds(m_settings.checkLatencyMs));
    return task;
}

const AnalyticsApp& AnalyticsClient::DefaultInstance() {
    std::lock_guard lock(m_mutex);
    if (!m_defaultApp) m_defaultApp = std::make_unique<AnalyticsApp>();
    return *m_defaultApp;
}

bool AnalyticsClient::HasDefaultInstance() const {
    std::lock_guard lock(m_mutex);
    return m_defaultApp != nullptr;
}

void AnalyticsClient::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void AnalyticsClient::LogEvent(const std::string& name,
                               const std::vector<AnalyticsParameter>& parameters) {
    if (!AnalyticsCollectionEnabled()) return;
    if (!IsValidName(name, kMaxEventNameLength)) {
        Engine::Log::Warning("Analytics: event name '" + name +
                             "' breaks the naming rules (letters, digits and underscores, "
                             "starting with a letter, at most 40 characters); event dropped");
        return;
    }
    AnalyticsEvent event{name, {}};
    json params = json::object();
    for (const auto& p : parameters) {
        if (!IsValidName(p.name, kMaxEventNameLength)) {
            Engine::Log::Warning("Analytics: parameter name '" + p.name + "' of event '" + name +
                                 "' breaks the naming rules; parameter dropped");
            continue;
        }
        // Counts accepted parameters only: two badly named ones and 25 good ones still leave all
        // 25 good ones in the event.
        if (event.parameters.size() == kMaxParameters) {
            Engine::Log::Warning("Analytics: event '" + name +
                                 "' has more than 25 parameters; the rest are dropped");
            break;
        }
        event.parameters.push_back(p);
        // A repeated name stays twice in the event's list, but the JSON object keeps just its last
        // value.
        params[p.name] = ParameterValue(p);
    }
    // Stamped when the event is given, so one held for the check keeps its original time.
    json line = {{"time_ms", NowMs()}, {"event", name}};
    if (!params.empty()) line["params"] = params;
    std::lock_guard lock(m_mutex);
    Record(Held{line.dump(), std::move(event), {}, {}});
}

void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
    if (!AnalyticsCollectionEnabled()) return;
    // Lengths are in bytes, so non-ASCII text in a value reaches the limit sooner; an empty value
    // is accepted, an empty name is not.
    if (!IsValidName(name, kMaxUserPropertyNameLength) ||
        value.size() > kMaxUserPropertyValueLength) {
        Engine::Log::Warning("Analytics: user property '" + name +
                             "' breaks the rules (name of at most 24 characters, value of at "
                             "most 36); dropped");
        return;
    }
    const std::string line =
        json{{"time_ms", NowMs()}, {"user_property", name}, {"value", value}}.dump();
    std::lock_guard lock(m_mutex);
    Record(Held{line, std::nullopt, name, value});
}

void AnalyticsClient::Record(Held held) {
    if (m_checkState == CheckState::FirstRunning) {
        m_held.push_back(std::move(held));
        return;
    }
    if (held.event) {
        m_events.push_back(std::move(*held.event));
    } else {
        // Memory keeps the latest value per name, while the file gains a line for each setting.
        m_userProperties[held.property] = held.value;
    }
    Append(held.line);
}

void AnalyticsClient::RecordHeld() {
    // Moved to a local list first, so the loop never walks the vector that Record can append to.
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    for (Held& one : held) Record(std::move(one));
}

void AnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_collectionEnabled = enabled;
}

bool AnalyticsClient::AnalyticsCollectionEnabled() const {
    std::lock_guard lock(m_mutex);
    return m_collectionEnabled;
}

std::vector<AnalyticsEvent> AnalyticsClient::Events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::map<std::string, std::string> AnalyticsClient::UserProperties() const {
    std::lock_guard lock(m_mutex);
    return m_userProperties;
}

// Whether the file is non-empty and its last byte is not a line end: a line torn by a crash.
bool EndsInsideALine(const std::string& path) {
    // Opened at the end, so tellg gives the size; a missing or empty file counts as not torn.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    return in.get() != '\n';
}

// Called with m_mutex held, so lines from several threads never interleave. This process
// writes whole lines, so only a file left by an earlier one can end inside a line.
void AnalyticsClient::Append(const std::string& jsonLine) {
    if (m_settings.eventsFile.empty()) return;
    // Looked at once per client, before its first write. The extra line end confines the damage to
    // the torn line, which ReadEventsFile then skips.
    const bool torn = !m_fileEndChecked && EndsInsideALine(m_settings.eventsFile);
    m_fileEndChecked = true;
    std::ofstream out(m_settings.eventsFile, std::ios::app | std::ios::binary);
    if (torn) {
        Engine::Log::Warning("Analytics: " + m_settings.eventsFile +
                             " ends inside a line (cut short earlier); new events start on a "
                             "new line");
        out << '\n';
    }
    out << jsonLine << '\n';
    // Buffered write errors may show only on flushing, so the stream is tested after it.
    out.flush();
    // The error is logged once per client, yet each later line tries the file again.
    if (out || m_fileErrorLogged) return;
    m_fileErrorLogged = true;
    Engine::Log::Error("Analytics: cannot append to " + m_settings.eventsFile +
                       "; events are kept in memory only");
}

std::vector<std::string> AnalyticsClient::ReadEventsFile(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Empty lines are counted too, so the warning gives the line's real position in the file.
        ++number;
        if (line.empty()) continue;
        // With exceptions off, a failed parse yields a discarded value, which is no object; valid
        // JSON such as a bare 12 is skipped as well.
        if (json::parse(line, nullptr, false).is_object()) {
            lines.push_back(std::move(line));
            continue;
        }
        Engine::Log::Warning("Analytics: skipped line " + std::to_string(number) + " of " + path +
                             ": not a whole event (torn by a crash?)");
    }
    return lines;
}

}  // namespace Services
