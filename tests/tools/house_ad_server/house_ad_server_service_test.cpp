// The ad server as configured from a file: counts and device records in SQLite (device ids and
// push tokens as keyed hashes only), the admin endpoint, CORS, creatives reloaded under load.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "engine/core/log_capture.h"
#include "tests/tools/house_ad_server/configured_server.h"
#include "tests/tools/house_ad_server/house_ad_setup.h"
#include "tools/house_ad_server/house_ad_server.h"
#include "tools/house_ad_server/server_config.h"

namespace {

using HouseAdTesting::kAdminKey;
using HouseAdTesting::kGameKey;
using nlohmann::json;

// The device id and push token are unusual texts on purpose: the tests search whole files for
// them, and a chance match must not be possible.
const std::string kServiceRecord =
    R"({"device_id":"raw-device-id-42","country_code":"VN","region_code":"HN",)"
    R"("device_type":"Handheld","os_system":"Android OS 13","fb_token":"raw-push-token-77"})";

// Runs the server from a configuration folder. A test adjusts m_folder.config, calls Start(), and
// then talks to the server with the game's key through Post or with the admin key through
// AdminStats.
class HouseAdServiceTest : public HouseAdTesting::ConfiguredServerTest {
protected:
    HouseAdServiceTest() : ConfiguredServerTest("service") {}

    httplib::Result Post(const std::string& command, const httplib::Headers& headers = {}) {
        return Client().Post(("/api/v1/" + command + "/?access_token=" + kGameKey).c_str(), headers,
                             kServiceRecord, "application/json");
    }
    // query is appended as it is and so has to bring its own "?". A body that is not JSON gives a
    // discarded value instead of an exception, and no answer gives a null one. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    json AdminStats(const std::string& query = "") {
        auto res = Client().Get(("/admin/stats" + query).c_str(),
                                {{"Authorization", std::string("Bearer ") + kAdminKey}});
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body, nullptr, false) : json();
    }
    // Reads the raw bytes, so text inside a binary database file can be searched. A file that
    // cannot be opened gives an empty string, as happens with a "-wal" file that SQLite removed on
    // closing.
    std::string FileText(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(HouseAdServiceTest, AcknowledgedPostsAreStoredOnceAndDevicesOnlyAsKeyedHashes) {
    m_folder.config["public_url"] = "https://ads.example.org";
    Start();
    // Impressions and counts are sent twice and the click once, so the totals below are 2, 2 and 1
    // and cannot be mistaken for one another.
    for (const char* command : {"token", "ad-get", "ad-impression", "ad-count", "ad-impression",
                                "ad-count", "ad-click"}) {
        auto res = Post(command);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << command;
    }
    // Links are built from the public URL; the install address is the platform's.
    const json answer = json::parse(Post("ad-get")->body);
    ASSERT_EQ(answer["data"].size(), 3u);
    EXPECT_EQ(answer["data"][0]["icon"], "https://ads.example.org/media/1/icon.png");
    EXPECT_EQ(answer["data"][0]["install_url"], "https://ads.example.org/install/1");

    const json stats = AdminStats();
    ASSERT_EQ(stats["rows"].size(), 4u) << stats.dump();  // creative "-" and the three listed
    const json& posts = stats["rows"][0];
    EXPECT_EQ(posts["game"], "shape-puzzle");
    EXPECT_EQ(posts["creative"], 0);
    EXPECT_EQ(posts["impressions"], 2);
    EXPECT_EQ(posts["counts"], 2);
    EXPECT_EQ(posts["clicks"], 1);
    // One click over two gives 0.5.
    EXPECT_DOUBLE_EQ(posts["click_rate"].get<double>(), 0.5);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(stats["rows"][i]["served"], 2) << i;

    // Stopped before the files are opened, so that nothing is still being written while they are
    // searched.
    m_server->Stop();
    // Neither the raw device id nor the push token is in the database or its log.
    for (const char* file : {"house-ads.sqlite", "house-ads.sqlite-wal"}) {
        const std::string bytes = FileText(m_folder.dir / file);
        EXPECT_EQ(bytes.find("raw-device-id-42"), std::string::npos) << file;
        EXPECT_EQ(bytes.find("raw-push-token-77"), std::string::npos) << file;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_folder.dir / "house-ads.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    // Eight posts came from the same device, yet the table must hold a single row: the first step
    // returns it, and the second has to report SQLITE_DONE.
    sqlite3_prepare_v2(db, "SELECT device_hash, token_hash, country_code FROM users", -1, &row,
                       nullptr);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    // Has to equal the secret the server was configured with; with another one neither hash below
    // would match.
    const std::string secret = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
              Tools::KeyedHashHex(secret, "raw-device-id-42"));
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
              Tools::KeyedHashHex(secret, "raw-push-token-77"));
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)), "VN");
    EXPECT_EQ(sqlite3_step(row), SQLITE_DONE);
    sqlite3_finalize(row);
    sqlite3_close(db);
    // Each post carried the game's key in its query string, so a log that copied the request
    // target would contain it.
    const std::string log = FileText(m_folder.dir / "requests.jsonl");
    EXPECT_EQ(log.find(kGameKey), std::string::npos);
}

TEST_F(HouseAdServiceTest, TrackingPostsAreCountedOnTheCreativeTheyNameWhenItIsServed) {
    Start();
    // A post that names a served creative is counted on it. One that names none, or gives an id
    // that is not served or not a valid number, is still answered with 200 but counted on creative
    // 0.
    const struct {
        const char* command;
        const char* adId;  // appended as "&ad_id=..." (none when null)
        int creative;      // where it is counted
    } cases[] = {
        {"ad-impression", "2", 2}, {"ad-count", "2", 2}, {"ad-click", "2", 2},
        {"ad-impression", "3", 3}, {"ad-count", "3", 3}, {"ad-impression", nullptr, 0},
        {"ad-click", "99", 0},     {"ad-click", "x", 0}, {"ad-click", "0", 0},
        {"ad-click", "-2", 0},     {"ad-click", "", 0},  {"ad-click", "1234567", 0},
    };
    for (const auto& c : cases) {
        const std::string target = "/api/v1/" + std::string(c.command) +
                                   "/?access_token=" + kGameKey +
                                   (c.adId ? std::string("&ad_id=") + c.adId : "");
        auto res = Client().Post(target.c_str(), kServiceRecord, "application/json");
        ASSERT_TRUE(res && res->status == 200) << target;
        // Requests are sent one after another, so the newest log line belongs to the post just
        // answered.
        const json line = json::parse(m_server->RequestLogLines().back());
        EXPECT_EQ(line["creative"], c.creative) << target;
        // The mark appears only when an id was given and not accepted. The null case leaves the
        // parameter out and is not marked, while the empty string sends "&ad_id=" and is.
        EXPECT_EQ(line.contains("unknown_ad_id"), c.adId && c.creative == 0) << target;
    }
    const json rows = AdminStats()["rows"];
    // Creative 1 was neither listed nor named by a post, so it has no row at all.
    ASSERT_EQ(rows.size(), 3u) << rows.dump();
    const struct {
        int creative, impressions, counts, clicks;
    } expected[] = {{0, 1, 0, 6}, {2, 1, 1, 1}, {3, 1, 1, 0}};
    // The rows come in ascending order of creative. The six clicks on 0 are the ids 99, x, 0, -2,
    // the empty one and 1234567; its one impression is the post without an id.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]["creative"], expected[i].creative) << rows[i].dump();
        EXPECT_EQ(rows[i]["impressions"], expected[i].impressions) << rows[i].dump();
        EXPECT_EQ(rows[i]["counts"], expected[i].counts) << rows[i].dump();
        EXPECT_EQ(rows[i]["clicks"], expected[i].clicks) << rows[i].dump();
    }
}

TEST_F(HouseAdServiceTest, TheAdminEndpointWantsItsOwnKeyInAHeader) {
    Start();
    // A single click makes exactly one row, so the filters below can be told apart by whether they
    // return 1 or 0 rows.
    ASSERT_EQ(Post("ad-click")->status, 200);
    const struct {
        httplib::Headers headers;
        int status;
    } cases[] = {
        {{}, 401},
        {{{"Authorization", "Bearer wrong"}}, 401},
        {{{"Authorization", std::string("Bearer ") + kGameKey}}, 401},  // a game's key is not it
        {{{"Authorization", std::string("Bearer ") + kAdminKey}}, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Client().Get("/admin/stats", c.headers)->status, c.status);
    EXPECT_EQ(AdminStats("?since=2999-01-01")["rows"].size(), 0u);
    EXPECT_EQ(AdminStats("?game=other")["rows"].size(), 0u);
    EXPECT_EQ(AdminStats("?game=shape-puzzle")["rows"].size(), 1u);
    // A date that cannot be read is refused with 400 instead of being ignored, which would have
    // returned rows for the whole period.
    EXPECT_EQ(Client()
                  .Get("/admin/stats?since=yesterday",
                       {{"Authorization", std::string("Bearer ") + kAdminKey}})
                  ->status,
              400);
    // A key in the path is not a way in, and never logged.
    EXPECT_EQ(Client().Get((std::string("/admin/stats?key=") + kAdminKey).c_str())->status, 401);
    // The log is read after the stop, when the line of the request that carried the key in its
    // path has been written.
    m_server->Stop();
    EXPECT_EQ(FileText(m_folder.dir / "requests.jsonl").find(kAdminKey), std::string::npos);
}

TEST_F(HouseAdServiceTest, OnlyConfiguredOriginsMayReadAnswersInABrowser) {
    m_folder.config["cors_origins"] = {"http://127.0.0.1:8080"};
    Start();
    auto allowed = Post("ad-get", {{"Origin", "http://127.0.0.1:8080"}});
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    // Tells caches that the answer depends on the Origin header, so a copy made for one page is
    // not handed to another.
    EXPECT_EQ(allowed->get_header_value("Vary"), "Origin");
    auto media = Client().Get("/media/1/icon.png", {{"Origin", "http://127.0.0.1:8080"}});
    EXPECT_EQ(media->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    // The request of another origin is still answered; leaving the header out is what makes the
    // browser withhold the answer from the page.
    auto other = Post("ad-get", {{"Origin", "https://evil.example"}});
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));

    httplib::Client client = Client();
    auto preflight = client.Options("/api/v1/ad-get/", {{"Origin", "http://127.0.0.1:8080"},
                                                        {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Content-Type"),
              std::string::npos);
    auto refused = client.Options("/api/v1/ad-get/", {{"Origin", "https://evil.example"}});
    EXPECT_EQ(refused->status, 403);
    EXPECT_FALSE(refused->has_header("Access-Control-Allow-Methods"));
}

TEST_F(HouseAdServiceTest, ReloadingCreativesUnderLoadDropsNoRequest) {
    // Made before Start(), so that it also catches what is logged while the server starts and
    // reloads.
    Engine::LogCapture capture;
    Start();
    // The client threads share only these atomics and put their results there; the checks run
    // after they are joined.
    std::atomic<bool> loading = true;
    std::atomic<int> answered = 0, failed = 0;
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        clients.emplace_back([&] {
            while (loading) {
                auto res = Post("ad-get");
                (res && res->status == 200 ? answered : failed)++;
            }
        });
    }
    m_folder.AddSample(4);
    // Ten reloads 20 ms apart keep the creatives changing for about 200 ms while four threads ask
    // for them without a pause.
    for (int i = 0; i < 10; ++i) {
        m_server->ReloadCreatives();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    loading = false;
    for (auto& c : clients) c.join();
    EXPECT_EQ(failed, 0);
    // With no request answered, the check for zero failures would prove nothing.
    EXPECT_GT(answered, 0);
    const json answer = json::parse(Post("ad-get")->body);
    EXPECT_EQ(answer["data"].size(), 3u);  // the most one answer lists
    // An answer lists at most three of the four creatives, so the new one is asked for by its
    // media path.
    EXPECT_EQ(Client().Get("/media/4/banner.png")->status, 200);
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "house-ad-server: serving 4 creatives"));
}

}  // namespace
