// The ad server over PostgreSQL (a server the test starts in a temporary folder): the store
// behaves as on SQLite, a database lost later gives 503 answers until it is back, and two
// instances under load, one of them killed with SIGKILL, store every acknowledged post once, on
// the creative it names.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/log_capture.h"
#include "tests/tools/house_ad_server/ad_store_checks.h"
#include "tests/tools/house_ad_server/child_process.h"
#include "tests/tools/house_ad_server/house_ad_setup.h"
#include "tests/tools/house_ad_server/postgres_server.h"
#include "tools/house_ad_server/ad_store.h"
#include "tools/house_ad_server/house_ad_server.h"
#include "tools/house_ad_server/server_config.h"

namespace {

using HouseAdTesting::kGameKey;
using HouseAdTesting::PostgresServer;
using HouseAdTesting::ServerFolder;

const std::string kPostgresRecord = R"({"device_id":"pg-device","country_code":"US"})";

// A post naming the creative (when adId > 0), as the game's tracking posts do. Its HTTP status,
// or without an answer the negated httplib error (-2: could not connect, -4: read failed).
int PostStatus(int port, const std::string& command, int adId = 0) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(10));
    // A loaded machine may be slow to accept; a killed instance refuses at once all the same.
    client.set_connection_timeout(std::chrono::seconds(10));
    const std::string target = "/api/v1/" + command + "/?access_token=" + kGameKey +
                               (adId > 0 ? "&ad_id=" + std::to_string(adId) : "");
    auto res = client.Post(target.c_str(), kPostgresRecord, "application/json");
    return res ? res->status : -static_cast<int>(res.error());
}

TEST(PostgresAdStore, CountsMigrationsAndRetentionAsOnSqlite) {
    PostgresServer postgres("store");
    ASSERT_TRUE(postgres.Ready());
    auto store = Tools::MakePostgresAdStore(postgres.ConnInfo());
    HouseAdTesting::CheckCountsAddUpAndOldDaysGo(
        *store, [&] { return Tools::MakePostgresAdStore(postgres.ConnInfo()); });
}

TEST(PostgresAdStore, AnUnreachableDatabaseAtStartIsAClearError) {
    auto store = Tools::MakePostgresAdStore("host=/nonexistent port=1 dbname=x connect_timeout=2");
    const auto error = store->Open();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("cannot connect"), std::string::npos) << *error;
}

TEST(HouseAdServerOnPostgres, ADatabaseLostLaterGives503AndTheServerComesBack) {
    PostgresServer postgres("lost");
    ASSERT_TRUE(postgres.Ready());
    ServerFolder folder("pg_lost");
    folder.config["database"] = {{"postgresql", postgres.ConnInfo()}};
    const auto parsed = Tools::ReadServerConfig(folder.WriteConfig());
    ASSERT_EQ(parsed.error, "");
    Engine::LogCapture capture;
    Tools::HouseAdServer server(parsed.options);
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(PostStatus(server.Port(), "ad-impression"), 200);
    ASSERT_TRUE(postgres.Stop());
    EXPECT_EQ(PostStatus(server.Port(), "ad-impression"), 503);
    EXPECT_EQ(PostStatus(server.Port(), "ad-click"), 503);
    EXPECT_EQ(capture.Count("database unavailable"), 1u);  // once per outage
    ASSERT_TRUE(postgres.Start());
    EXPECT_EQ(PostStatus(server.Port(), "ad-impression"), 200);
    EXPECT_TRUE(capture.Contains("database reachable again"));
    server.Stop();
    auto store = Tools::MakePostgresAdStore(postgres.ConnInfo());
    ASSERT_EQ(store->Open(), std::nullopt);
    const auto totals = store->Totals("", "");
    ASSERT_TRUE(totals && totals->size() == 1u);
    EXPECT_EQ((*totals)[0].impressions, 2);  // the two acknowledged, not the refused one
    EXPECT_EQ((*totals)[0].clicks, 0);
}

struct Instance {
    pid_t pid = -1;
    int port = 0;
};

// A server process on the configuration; its port from its first line.
Instance Launch(const std::string& config) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        HouseAdTesting::EndWithParent(parent);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(SP_HOUSE_AD_SERVER_EXE, SP_HOUSE_AD_SERVER_EXE, "--config", config.c_str(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return {};
    }
    return {pid, std::stoi(m[1])};
}

TEST(HouseAdServerOnPostgres, TwoInstancesUnderLoadStoreEveryAcknowledgedPostOnceThroughAKill) {
    PostgresServer postgres("two");
    ASSERT_TRUE(postgres.Ready());
    ServerFolder folder("pg_two");
    folder.config["database"] = {{"postgresql", postgres.ConnInfo()}};
    folder.config["request_log"] = {{"path", "/dev/null"}};  // the two would share one file
    // All 20 clients come from 127.0.0.1: the per-address cap must let them all in at once.
    folder.config["limits"] = {{"max_connections_per_client", 64}, {"worker_threads", 128}};
    const std::string config = folder.WriteConfig();
    Instance first = Launch(config), second = Launch(config);
    ASSERT_GT(first.port, 0);
    ASSERT_GT(second.port, 0);

    // 20 clients, 150 posts each about creatives 1 to 3, alternating instances; the first is
    // killed a third in.
    const char* commands[] = {"ad-impression", "ad-count", "ad-click"};
    std::atomic<long> acked[3][3] = {};  // [kind][creative - 1]
    std::atomic<long> sentToFirstAfterKill = 0, secondFailed = 0;
    std::atomic<int> secondFailure = 0;  // what one failed post got (see PostStatus)
    std::atomic<int> done = 0;
    std::atomic<bool> killed = false;
    std::vector<std::thread> clients;
    for (int t = 0; t < 20; ++t) {
        clients.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                const bool toFirst = (i + t) % 2 == 0;
                const int kind = (i + t) % 3;
                const int creative = (i / 3 + t) % 3;
                const int status =
                    PostStatus(toFirst ? first.port : second.port, commands[kind], creative + 1);
                if (status == 200) ++acked[kind][creative];
                if (!toFirst && status != 200) {
                    ++secondFailed;
                    secondFailure = status;
                }
                if (toFirst && killed) ++sentToFirstAfterKill;
                if (++done == 1000) {
                    kill(first.pid, SIGKILL);
                    killed = true;
                }
            }
        });
    }
    for (auto& c : clients) c.join();
    waitpid(first.pid, nullptr, 0);
    kill(second.pid, SIGTERM);
    waitpid(second.pid, nullptr, 0);

    EXPECT_EQ(secondFailed, 0) << "e.g. " << secondFailure;  // the other kept answering
    EXPECT_GT(sentToFirstAfterKill, 0);
    auto store = Tools::MakePostgresAdStore(postgres.ConnInfo());
    ASSERT_EQ(store->Open(), std::nullopt);
    const auto totals = store->Totals("", "");
    ASSERT_TRUE(totals && totals->size() == 3u);
    // Every acknowledged post is stored on its creative, once. At most one post per client can
    // be stored but unacknowledged: the one in flight at the first instance when it was killed.
    long extra = 0;
    for (int creative = 0; creative < 3; ++creative) {
        const Tools::DailyTotals& row = (*totals)[creative];
        ASSERT_EQ(row.creative, creative + 1);
        const long stored[3] = {static_cast<long>(row.impressions), static_cast<long>(row.counts),
                                static_cast<long>(row.clicks)};
        for (int kind = 0; kind < 3; ++kind) {
            EXPECT_GE(stored[kind], acked[kind][creative].load())
                << commands[kind] << " of creative " << row.creative;
            extra += stored[kind] - acked[kind][creative].load();
        }
    }
    EXPECT_LE(extra, 20);
}

}  // namespace
