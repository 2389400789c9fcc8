/*
 * Formats rows of daily totals for people or programs, and writes and checks the day strings used
 * with them. StatsTable and StatsJson walk the same rows in the order given and share ClickRate,
 * which one shows as a percentage and the other as a fraction. Only the table adds a line of
 * totals. No state is kept between calls.
 */
#include "tools/house_ad_server/stats_report.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

namespace Tools {
namespace {

// No impressions gives 0 instead of a division by zero. 3 clicks on 200 impressions give 0.015,
// which the table prints as 1.50%.
double ClickRate(long long clicks, long long impressions) {
    return impressions > 0 ? static_cast<double>(clicks) / static_cast<double>(impressions) : 0.0;
}

std::string CreativeName(int creative) {
    return creative == 0 ? "-" : std::to_string(creative);
}

std::string Line(const std::string& day, const std::string& game, const std::string& creative,
                 long long served, long long impressions, long long counts, long long clicks) {
    char text[256];
    // The widths must match the header in StatsTable; the rate takes 9 characters plus the percent
    // sign, to fill the header's 10.
    std::snprintf(text, sizeof text, "%-10s  %-20s  %8s  %10lld  %11lld  %10lld  %8lld  %9.2f%%\n",
                  day.c_str(), game.c_str(), creative.c_str(), served, impressions, counts, clicks,
                  100.0 * ClickRate(clicks, impressions));
    return text;
}

}  // namespace

std::string StatsTable(const std::vector<DailyTotals>& rows) {
    char header[256];
    std::snprintf(header, sizeof header, "%-10s  %-20s  %8s  %10s  %11s  %10s  %8s  %10s\n", "day",
                  "game", "creative", "served", "impressions", "counts", "clicks", "click rate");
    std::string table = header;
    DailyTotals sum;
    for (const DailyTotals& r : rows) {
        table += Line(r.day, r.game, CreativeName(r.creative), r.served, r.impressions, r.counts,
                      r.clicks);
        sum.served += r.served;
        sum.impressions += r.impressions;
        sum.counts += r.counts;
        sum.clicks += r.clicks;
    }
    // The total rate comes from the sums, not from averaging the lines: 1 click of 10 and 1 of 90
    // give 2.00%.
    table += Line("total", "", "", sum.served, sum.impressions, sum.counts, sum.clicks);
    return table;
}

std::string StatsJson(const std::vector<DailyTotals>& rows) {
    nlohmann::json list = nlohmann::json::array();
    for (const DailyTotals& r : rows) {
        list.push_back({{"day", r.day},
                        {"game", r.game},
                        {"creative", r.creative},
                        {"served", r.served},
                        {"impressions", r.impressions},
                        {"counts", r.counts},
                        {"clicks", r.clicks},
                        {"click_rate", ClickRate(r.clicks, r.impressions)}});
    }
    return nlohmann::json{{"rows", list}}.dump();
}

std::string UtcDay(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    // gmtime_r fills the caller's struct, where gmtime would use a buffer shared between threads.
    // Years count from 1900 and months from 0, so tm_year 124 with tm_mon 1 prints as 2024-02.
    gmtime_r(&seconds, &tm);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday);
    return text;
}

bool IsDay(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // Exactly three conversions are wanted: a fourth means that %c found a character after the
    // day.
    if (text.size() != 10 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3) {
        return false;
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // ok() rejects days missing from the calendar, such as 2023-02-29. The dash positions catch
    // shifted text that sscanf accepts, such as " 2024-1-01", whose leading space it skips.
    return date.ok() && text[4] == '-' && text[7] == '-';
}

}  // namespace Tools
