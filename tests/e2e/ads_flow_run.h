#pragma once
// The ads and network flows' side of a run of the real executable: the local in-house ad server
// on a free port and the environment that points the game at it, the preferences store of a data
// folder written before a run (a purchase or progress kept from earlier), and the error lines of
// a dumped log.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/flow_run.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace ShapePuzzle::Test {

inline constexpr const char* kHouseAdKey = "flow-key-5f0c2a7d91";

/// Where the ads show: the home screen under them, the ad network's full-screen ad, the in-house
/// interstitial.
inline const std::string kHome = "Canvas/homePanel/safeArea";
inline const std::string kAdNetworkAd = "AdOverlay/FullScreen";
inline const std::string kHouseInter = "AdsManager/Interstitials ads landscape";

/// A local in-house ad server started on a free port, with the game's environment for it.
struct HouseAds {
    explicit HouseAds(Tools::FaultSettings faults = {}) {
        Tools::HouseAdServerOptions options;
        options.port = 0;
        options.apiKey = kHouseAdKey;
        options.requestLogPath = "/dev/null";
        options.faults = std::move(faults);
        server.emplace(options);
        started = server->Start();
    }
    ~HouseAds() { server->Stop(); }
    /// HOUSE_AD_URL and HOUSE_AD_API_KEY for RunApp's environment.
    std::string Env() const {
        return "HOUSE_AD_URL=" + server->ApiBaseUrl() + " HOUSE_AD_API_KEY=" + kHouseAdKey;
    }

    std::optional<Tools::HouseAdServer> server;
    bool started = false;
};

using PrefValue = std::variant<int, std::string>;

/// Writes keys into the data folder's preferences store before the game first opens it.
inline void StorePrefs(const std::filesystem::path& data,
                       const std::map<std::string, PrefValue>& values) {
    std::filesystem::create_directories(data);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", -1, &upsert,
                       nullptr);
    for (const auto& [key, value] : values) {
        sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 2, *number);
        } else {
            sqlite3_bind_text(upsert, 2, std::get<std::string>(value).c_str(), -1,
                              SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(upsert), SQLITE_DONE) << key;
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

/// The stored keys, in order.
inline std::vector<std::string> Keys(const StoredRecords& records) {
    std::vector<std::string> keys;
    for (const auto& entry : records.all) keys.push_back(entry.first);
    return keys;
}

/// The ad network's environment: its rewarded videos grant their reward after one second of
/// real time (five by default), which keeps the runs short.
inline std::string AdNetworkSettings(const std::filesystem::path& folder) {
    const auto file = folder / "ad-network.json";
    std::ofstream(file) << R"({"reward": {"countdown_seconds": 1}})";
    return " SP_ADS_SETTINGS=" + file.string();
}

/// The error lines of a dump-log text, without their "Error: " level.
inline std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Error: ", 0) == 0) errors.push_back(line.substr(7));
    }
    return errors;
}

/// How many lines of a dump-log text hold the text.
inline int LinesWith(const std::string& log, const std::string& text) {
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        count += line.find(text) != std::string::npos;
    return count;
}

}  // namespace ShapePuzzle::Test
