/*
 * Checks how Tools::ReadServerConfig turns a configuration file into options or an error text. The
 * tests start from the JSON that ServerFolder builds, which names a creatives folder and a secret
 * file that exist, change it in memory and let WriteConfig put it on disk for the reader. A change
 * to folder.config or to a file in the folder therefore has to come before the read. The folder is
 * removed when its ServerFolder goes out of scope.
 */
#include "tools/house_ad_server/server_config.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/house_ad_server/house_ad_setup.h"

namespace {

using HouseAdTesting::ServerFolder;
using nlohmann::json;

// Fields not set here, such as the game, the database and the secret, are checked with the values
// ServerFolder gave them.
TEST(ServerConfig, AFullConfigurationGivesEveryOption) {
    ServerFolder folder("config_full");
    folder.config["listen"] = "[::1]:8443";
    folder.config["public_url"] = "https://ads.example.org";
    folder.config["retention_days"] = 30;
    folder.config["ad_count"] = 4;
    folder.config["creatives_per_answer"] = 2;
    // Two plain strings in braces become a JSON array; the pairs with a string first on the next
    // lines become objects.
    folder.config["cors_origins"] = {"http://127.0.0.1:8080", "https://play.example.org"};
    folder.config["geoip"] = {{"default_country", "VN"}, {"default_region", "HN"}};
    folder.config["limits"] = {{"header_timeout_ms", 2000}, {"max_connections_per_client", 8}};
    const auto parsed = Tools::ReadServerConfig(folder.WriteConfig());
    ASSERT_EQ(parsed.error, "");
    const auto& o = parsed.options;
    EXPECT_EQ(o.listenAddress, "::1");
    EXPECT_EQ(o.port, 8443);
    EXPECT_EQ(o.publicUrl, "https://ads.example.org");
    ASSERT_EQ(o.games.size(), 1u);
    EXPECT_EQ(o.games[0].id, "shape-puzzle");
    EXPECT_EQ(o.games[0].keySha256, Tools::Sha256Hex(HouseAdTesting::kGameKey));
    // The configuration gives the game key only as a SHA-256 hash, so apiKey stays empty.
    EXPECT_TRUE(o.apiKey.empty());
    EXPECT_EQ(o.store, Tools::StoreKind::Sqlite);
    EXPECT_EQ(o.storeLocation, (folder.dir / "house-ads.sqlite").string());
    // The option holds the content of the secret file, not its path.
    EXPECT_EQ(o.hashSecret, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(o.retentionDays, 30);
    EXPECT_EQ(o.adCount, 4);
    EXPECT_EQ(o.creatives, 2);
    EXPECT_EQ(o.corsOrigins.size(), 2u);
    EXPECT_EQ(o.countryCode, "VN");
    EXPECT_EQ(o.region, "HN");
    EXPECT_EQ(o.limits.headerTimeoutMs, 2000);
    EXPECT_EQ(o.limits.maxConnectionsPerClient, 8);
    EXPECT_EQ(o.keptRecords, 0);  // no raw user records in memory
}

// Each case makes one change to a configuration that is otherwise accepted, so the error found can
// only come from that change. The expected text is a fragment of the message, usually the field or
// the rule it breaks.
TEST(ServerConfig, EveryFaultNamesItsField) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"unknown field", [](json& c) { c["listen_port"] = 1; }, "\"listen_port\" is not a known"},
        {"no listen", [](json& c) { c.erase("listen"); }, "\"listen\" is missing"},
        {"bad port", [](json& c) { c["listen"] = "127.0.0.1:70000"; }, "\"listen\" must be"},
        {"plain off loopback", [](json& c) { c["listen"] = "0.0.0.0:80"; }, "needs \"tls\""},
        {"public url slash", [](json& c) { c["public_url"] = "https://a.example/"; }, "end in '/'"},
        {"public url http", [](json& c) { c["public_url"] = "http://a.example"; }, "use https"},
        {"no games", [](json& c) { c["games"] = json::array(); }, "\"games\" must list"},
        {"plain key", [](json& c) { c["games"][0]["api_key_sha256"] = "secret"; }, "SHA-256"},
        {"twice", [](json& c) { c["games"].push_back(c["games"][0]); }, "is listed twice"},
        {"bad id", [](json& c) { c["games"][0]["id"] = "a b"; }, "games[0].id"},
        {"admin", [](json& c) { c["admin_key_sha256"] = "x"; }, "\"admin_key_sha256\""},
        {"no creatives", [](json& c) { c["creatives"] = "/no/such/folder"; }, "not a folder"},
        {"two databases", [](json& c) { c["database"]["postgresql"] = "dbname=x"; }, "one of"},
        {"db folder", [](json& c) { c["database"]["sqlite"] = "/no/such/x.sqlite"; }, "missing"},
        {"no secret", [](json& c) { c["hash_secret_file"] = "/no/such/secret"; }, "is missing"},
        {"retention", [](json& c) { c["retention_days"] = 0; }, "\"retention_days\" must be"},
        {"origin path", [](json& c) { c["cors_origins"] = {"https://a.example/x"}; }, "no path"},
        {"origin star", [](json& c) { c["cors_origins"] = {"*"}; }, "cors_origins[0]"},
        {"country",
         [](json& c) {
             c["geoip"] = {{"default_country", "usa"}};
         },
         "like US"},
        {"workers",
         [](json& c) {
             c["limits"] = {{"worker_threads", 4}};
         },
         "more than"},
        {"tls files",
         [](json& c) {
             // Both paths are bad, and the message has to name the certificate.
             c["tls"] = {{"certificate", "/x"}, {"private_key", "/y"}};
         },
         "\"tls\" certificate /x"},
    };
    for (const Case& c : cases) {
        // A new folder for each case: the constructor clears the directory and builds the default
        // JSON again, so no change leaks into the next case.
        ServerFolder folder("config_fault");
        c.spoil(folder.config);
        const auto parsed = Tools::ReadServerConfig(folder.WriteConfig());
        // A configuration wrongly accepted fails here too, because find in an empty error gives
        // npos.
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.what << ": " << parsed.error;
    }
}

TEST(ServerConfig, ASecretOthersMayReadAndAFileThatIsNotJsonAreRefused) {
    ServerFolder folder("config_files");
    ::chmod((folder.dir / "hash-secret").c_str(), 0644);
    EXPECT_NE(Tools::ReadServerConfig(folder.WriteConfig()).error.find("chmod 600"),
              std::string::npos);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(folder.dir / "broken.json") << "{\"listen\": ";
    EXPECT_NE(
        Tools::ReadServerConfig((folder.dir / "broken.json").string()).error.find("not valid JSON"),
        std::string::npos);
    EXPECT_NE(Tools::ReadServerConfig("/no/such/config.json").error.find("cannot be read"),
              std::string::npos);
}

}  // namespace
