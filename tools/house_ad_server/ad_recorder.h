#pragma once
// What the server remembers of the posts it acknowledges: the device record of "token" and
// the served, shown and clicked counts, in an AdStore when one is configured. Device ids and
// push tokens are stored only as keyed hashes. A failing database is logged once when it goes
// and once when it comes back; callers answer 503 meanwhile.
// Thread safety: every member from any thread (the server's workers).

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/house_ad_server/ad_store.h"

namespace Tools {

class AdRecorder {
public:
    /// No store: nothing is kept and every record call succeeds.
    AdRecorder() = default;
    AdRecorder(std::unique_ptr<AdStore> store, std::string hashSecret, int retentionDays);

    /// Opens the store; the error when it cannot (no store: nothing to open).
    std::optional<std::string> Open();
    bool HasStore() const { return m_store != nullptr; }

    /// Keeps the device record of a "token" post.
    bool RecordUser(const std::string& game, const std::string& deviceId,
                    const std::string& fbToken, const std::string& countryCode,
                    const std::string& regionCode, const std::string& deviceType,
                    const std::string& day);
    /// Counts one event of each creative (0: the post named none), all or none.
    bool RecordEvents(const std::string& game, const std::vector<int>& creatives,
                      const std::string& countryCode, AdEvent event, const std::string& day);
    /// Removes what is older than the retention, counted back from today.
    bool RemoveExpired(const std::string& today);
    /// The stored totals (nothing when there is no store or it cannot be read).
    std::optional<std::vector<DailyTotals>> Totals(const std::string& game,
                                                   const std::string& sinceDay);

private:
    bool Noted(bool ok);

    std::unique_ptr<AdStore> m_store;
    std::string m_hashSecret;
    int m_retentionDays = 90;
    std::atomic<bool> m_down{false};
};

/// The day `days` before the "YYYY-MM-DD" day.
std::string DaysBefore(const std::string& day, int days);

}  // namespace Tools
