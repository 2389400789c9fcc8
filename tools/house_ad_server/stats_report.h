#pragma once
// The statistics of the stored counts, as the `stats` command prints them and the admin
// endpoint answers them: per day, game and creative, how often it was listed, shown (the
// "ad-impression" and "ad-count" posts) and clicked, and the click rate (clicks per
// impression). Posts that name no creative the server serves are on creative "-" (id 0).
// Thread safety: pure functions; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/house_ad_server/ad_store.h"

namespace Tools {

/// A fixed-width table with a header line, one line per row, and a line of totals.
std::string StatsTable(const std::vector<DailyTotals>& rows);
/// {"rows": [{"day","game","creative","served","impressions","counts","clicks",
/// "click_rate"}...]} as compact JSON.
std::string StatsJson(const std::vector<DailyTotals>& rows);

/// The UTC day of the time point as "YYYY-MM-DD".
std::string UtcDay(std::chrono::system_clock::time_point when);
/// Whether the text is a real day written "YYYY-MM-DD".
bool IsDay(const std::string& text);

}  // namespace Tools
