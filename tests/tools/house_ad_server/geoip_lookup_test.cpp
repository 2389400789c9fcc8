// GET /json/ from a GeoIP database: the place of the client's address (behind a trusted proxy,
// the forwarded one), the configured defaults for addresses the database does not hold, and a
// database that cannot be read refused before the server starts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"
#include "tests/tools/house_ad_server/configured_server.h"
#include "tests/tools/house_ad_server/house_ad_setup.h"
#include "tools/house_ad_server/client_address.h"
#include "tools/house_ad_server/house_ad_server.h"
#include "tools/house_ad_server/server_config.h"

namespace {

using HouseAdTesting::ServerFolder;
using nlohmann::json;

// Shared by all tests here, so a test that damages or replaces a database works on a copy in its
// own folder.
const std::string kFixture = SP_HOUSE_AD_GEOIP_FIXTURE;

// Starts the configured server with the fixture database and asks it over HTTP. The constructor
// only fills in the configuration; Start() writes it to disk and reads it back, so a test has to
// make its own changes to m_folder.config before calling Start().
class GeoIpLookupTest : public HouseAdTesting::ConfiguredServerTest {
protected:
    GeoIpLookupTest() : ConfiguredServerTest("geoip") {
        // The defaults differ from every place the fixture gives in these tests, so an answer of
        // US and CA shows that the database was not the source.
        m_folder.config["geoip"] = {
            {"database", kFixture}, {"default_country", "US"}, {"default_region", "CA"}};
    }
    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. A
    // request without an answer gives a null value, and a body that is not JSON gives a discarded
    // one instead of throwing, so the caller's comparisons fail normally.
    json Lookup(const httplib::Headers& headers = {}) {
        auto res = Client().Get("/json/", headers);
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body, nullptr, false) : json();
    }
    // Belongs to the latest request, so read it before the next Lookup().
    json LastLogLine() const {
        const auto lines = m_server->RequestLogLines();
        return lines.empty() ? json() : json::parse(lines.back());
    }
};

TEST_F(GeoIpLookupTest, BehindATrustedProxyTheForwardedClientsPlaceIsAnswered) {
    // The test's own client connects from this address, so trusting it makes the header sent by
    // Lookup() count as written by a proxy.
    m_folder.config["trusted_proxies"] = {"127.0.0.1"};
    Start();
    // Stops after "built ", so the check does not depend on when the fixture was made.
    EXPECT_NE(m_server->GeoIpDescription().find("ShapePuzzle-Test-City built "), std::string::npos);
    const struct {
        const char* forwarded;
        const char* query;
        const char* country;
        const char* region;
        const char* regionName;
        const char* city;
        const char* geoip;
    } cases[] = {
        {"203.0.113.9", "203.0.113.9", "VN", "HN", "Hanoi", "Hanoi", "found"},
        {"2001:DB8::5", "2001:db8::5", "DE", "BE", "Land Berlin", "Berlin", "found"},
        {"::ffff:203.0.113.10", "203.0.113.10", "VN", "HN", "Hanoi", "Hanoi", "found"},
        // A country database's record: no region.
        {"198.51.100.7", "198.51.100.7", "FR", "", "", "", "found"},
        // Not in the database: the configured defaults, and the log says so.
        {"192.0.2.1", "192.0.2.1", "US", "CA", "", "", "not in the database"},
        {"2001:db9::1", "2001:db9::1", "US", "CA", "", "", "not in the database"},
        // The proxy appends the address it saw: what the client wrote before it is not believed.
        {"203.0.113.9, 198.51.100.7", "198.51.100.7", "FR", "", "", "", "found"},
        // A list the proxy could not have written is believed no further than the proxy.
        {"203.0.113.9, not-an-address", "127.0.0.1", "US", "CA", "", "", "not in the database"},
    };
    for (const auto& c : cases) {
        const json answer = Lookup({{"X-Forwarded-For", c.forwarded}});
        EXPECT_EQ(answer["status"], "success") << c.forwarded;
        EXPECT_EQ(answer["query"], c.query) << c.forwarded;
        EXPECT_EQ(answer["countryCode"], c.country) << c.forwarded;
        EXPECT_EQ(answer["region"], c.region) << c.forwarded;
        EXPECT_EQ(answer["regionName"], c.regionName) << c.forwarded;
        EXPECT_EQ(answer["city"], c.city) << c.forwarded;
        const json line = LastLogLine();
        // Compares only the beginning, so the log entry may carry more text after it.
        EXPECT_EQ(line["geoip"].get<std::string>().rfind(c.geoip, 0), 0u) << line.dump();
    }
    const json hanoi = Lookup({{"X-Forwarded-For", "203.0.113.9"}});
    EXPECT_EQ(hanoi["country"], "Vietnam");
    EXPECT_EQ(hanoi["zip"], "100000");
    EXPECT_EQ(hanoi["timezone"], "Asia/Bangkok");
    // The tolerance allows for rounding on the way through the database and the JSON text.
    EXPECT_NEAR(hanoi["lat"].get<double>(), 21.0245, 1e-4);
    EXPECT_EQ(LastLogLine()["client"], "203.0.113.9");
}

TEST_F(GeoIpLookupTest, TheForwardedHeaderOfAPeerNotTrustedIsIgnored) {
    Start();
    const json answer = Lookup({{"X-Forwarded-For", "203.0.113.9"}});
    EXPECT_EQ(answer["query"], "127.0.0.1");
    EXPECT_EQ(answer["countryCode"], "US");
    EXPECT_EQ(answer["region"], "CA");
    // The log has this field when a forwarded address was accepted, as in the test above; here it
    // must be absent.
    EXPECT_FALSE(LastLogLine().contains("client"));
}

TEST_F(GeoIpLookupTest, ANewFileIsReadOnReloadAndOneThatDoesNotCheckOutKeepsTheOld) {
    const auto file = m_folder.dir / "geoip.mmdb";
    // The server gets its own copy, because the test replaces the file while the server runs.
    std::filesystem::copy_file(kFixture, file);
    m_folder.config["geoip"]["database"] = file.string();
    m_folder.config["trusted_proxies"] = {"127.0.0.1"};
    Start();
    // Replaced as an updater does: written beside it, then renamed over it.
    const auto next = m_folder.dir / "geoip.mmdb.new";
    std::ofstream(next) << "not a database";
    // A rename within one folder swaps the file in a single step, so a reader of that path finds
    // either the whole old file or the whole new one.
    std::filesystem::rename(next, file);
    {
        // The inner block limits the capture to the failed reload, which has to name the file in
        // the log besides returning false.
        const Engine::LogCapture capture;
        EXPECT_FALSE(m_server->ReloadGeoIp());
        EXPECT_TRUE(capture.Contains("GeoIP database " + file.string()));
    }
    // The path now holds plain text, yet the answer is still VN from the database loaded at the
    // start. Had the failed reload dropped that database, the default US would come back.
    EXPECT_EQ(Lookup({{"X-Forwarded-For", "203.0.113.9"}})["countryCode"], "VN");
    // The first rename moved this name away, so the copy finds no existing file, which copy_file
    // would report as an error.
    std::filesystem::copy_file(kFixture, next);
    std::filesystem::rename(next, file);
    EXPECT_TRUE(m_server->ReloadGeoIp());
    EXPECT_EQ(Lookup({{"X-Forwarded-For", "2001:db8::1"}})["countryCode"], "DE");
}

TEST(ClientAddress, ProxiesTrustedAreWalkedBackToTheFirstOneNot) {
    const std::set<std::string> trusted = {"127.0.0.1", "10.0.0.2"};
    const struct {
        const char* peer;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"127.0.0.1", "", "127.0.0.1"},
        {"198.51.100.1", "203.0.113.9", "198.51.100.1"},
        {"::ffff:127.0.0.1", "203.0.113.9", "203.0.113.9"},
        {"127.0.0.1", "198.51.100.7, 203.0.113.9 , 10.0.0.2", "203.0.113.9"},
        {"127.0.0.1", "10.0.0.2,127.0.0.1", "10.0.0.2"},  // every hop trusted: the first
        {"127.0.0.1", "203.0.113.9,", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tools::ClientAddress(c.peer, c.forwarded, trusted), c.client)
            << c.peer << " / " << c.forwarded;
    }
}

// Starts no server: reading the configuration already opens the database, so each damaged file has
// to show up as an error there.
TEST(GeoIpConfig, ADatabaseThatCannotBeReadIsRefusedNamingTheField) {
    ServerFolder folder("geoip_config");
    const auto bad = folder.dir / "bad.mmdb";
    std::filesystem::copy_file(kFixture, folder.dir / "tree.mmdb");
    {
        // The first node's records point past the tree and the data.
        std::fstream tree(folder.dir / "tree.mmdb",
                          std::ios::in | std::ios::out | std::ios::binary);
        // Opened for both reading and writing, the file is overwritten in place; for writing alone
        // it would be cut to these seven bytes. The metadata at its end stays intact, so the error
        // has to come from checking the tree.
        tree.write("\xff\xff\xff\xff\xff\xff\xff", 7);
    }
    std::filesystem::copy_file(kFixture, folder.dir / "cut.mmdb");
    // This format keeps its metadata at the end, so the first half has none and gives the same
    // error as the text file.
    std::filesystem::resize_file(folder.dir / "cut.mmdb", std::filesystem::file_size(kFixture) / 2);
    std::ofstream(bad) << "not a database";
    const struct {
        std::string file;
        const char* error;
    } cases[] = {
        {(folder.dir / "missing.mmdb").string(), "cannot be read"},
        {bad.string(), "metadata"},
        {(folder.dir / "cut.mmdb").string(), "metadata"},
        {(folder.dir / "tree.mmdb").string(), "search tree is damaged"},
    };
    for (const auto& c : cases) {
        folder.config["geoip"] = {{"database", c.file}};
        const auto parsed = Tools::ReadServerConfig(folder.WriteConfig());
        // The message has to name the configuration field and the file, and the next check looks
        // for the cause.
        EXPECT_NE(parsed.error.find("\"geoip.database\" " + c.file), std::string::npos)
            << parsed.error;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
    // Puts a good database back, so the error that follows can only come from the proxy list,
    // where a host name is not accepted in place of an address.
    folder.config["geoip"] = {{"database", kFixture}};
    folder.config["trusted_proxies"] = {"proxy.example.org"};
    EXPECT_NE(Tools::ReadServerConfig(folder.WriteConfig()).error.find("trusted_proxies[0]"),
              std::string::npos);
}

}  // namespace
