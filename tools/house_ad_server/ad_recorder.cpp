/*
 * Turns the fields of a post into store records and tracks whether the database answers. Saves,
 * counts, removals and totals queries pass their outcome through Noted, which keeps the shared
 * m_down flag; Open hands its error straight to the caller and leaves the flag alone. Open
 * connects the store, so it comes before the other calls.
 */
#include "tools/house_ad_server/ad_recorder.h"

#include <chrono>
#include <cstdio>

#include "engine/core/log.h"
#include "tools/house_ad_server/keyed_hash.h"

namespace Tools {

AdRecorder::AdRecorder(std::unique_ptr<AdStore> store, std::string hashSecret, int retentionDays)
    : m_store(std::move(store)),
      m_hashSecret(std::move(hashSecret)),
      m_retentionDays(retentionDays) {}

std::optional<std::string> AdRecorder::Open() {
    if (!m_store) return std::nullopt;
    return m_store->Open();
}

bool AdRecorder::Noted(bool ok) {
    // exchange returns the previous value, so when several threads fail at once only the one that
    // flips the flag logs.
    if (!ok && !m_down.exchange(true)) {
        Engine::Log::Error("house-ad-server: database unavailable, answering 503: " +
                           m_store->LastError());
    } else if (ok && m_down.exchange(false)) {
        Engine::Log::Info("house-ad-server: database reachable again");
    }
    return ok;
}

bool AdRecorder::RecordUser(const std::string& game, const std::string& deviceId,
                            const std::string& fbToken, const std::string& countryCode,
                            const std::string& regionCode, const std::string& deviceType,
                            const std::string& day) {
    if (!m_store) return true;
    // Hashing happens here, before the store sees the record. An empty token stays empty instead
    // of becoming the hash of an empty string.
    StoredUser user{game,
                    KeyedHashHex(m_hashSecret, deviceId),
                    fbToken.empty() ? "" : KeyedHashHex(m_hashSecret, fbToken),
                    countryCode,
                    regionCode,
                    deviceType,
                    day};
    return Noted(m_store->SaveUser(user));
}

bool AdRecorder::RecordEvents(const std::string& game, const std::vector<int>& creatives,
                              const std::string& countryCode, AdEvent event,
                              const std::string& day) {
    if (!m_store || creatives.empty()) return true;
    std::vector<StoredEvent> events;
    // An id listed twice gives two events. All go in one AddEvents call, so the post succeeds or
    // fails as a whole.
    for (int creative : creatives) events.push_back({day, game, creative, countryCode, event});
    return Noted(m_store->AddEvents(events));
}

bool AdRecorder::RemoveExpired(const std::string& today) {
    if (!m_store) return true;
    return Noted(m_store->RemoveBefore(DaysBefore(today, m_retentionDays)));
}

std::optional<std::vector<DailyTotals>> AdRecorder::Totals(const std::string& game,
                                                           const std::string& sinceDay) {
    if (!m_store) return std::nullopt;
    auto totals = m_store->Totals(game, sinceDay);
    // Only the flag matters here; the caller sees a failure as the empty result.
    Noted(totals.has_value());
    return totals;
}

std::string DaysBefore(const std::string& day, int days) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (std::sscanf(day.c_str(), "%d-%u-%u", &y, &m, &d) != 3) return day;
    const std::chrono::sys_days date{std::chrono::year(y) / std::chrono::month(m) /
                                     std::chrono::day(d)};
    // Subtracting on a day count lets the calendar handle month ends and leap years: 1 March less
    // 1 day is 29 February in a leap year, otherwise 28 February.
    const std::chrono::year_month_day before{date - std::chrono::days(days)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(before.year()),
                  static_cast<unsigned>(before.month()), static_cast<unsigned>(before.day()));
    return text;
}

}  // namespace Tools
