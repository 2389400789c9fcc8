#include "tools/house_ad_server/house_ad_server_options.h"

#include <gtest/gtest.h>

namespace {

using Tools::ParseHouseAdServerArgs;
using Tools::ServerFault;

TEST(HouseAdServerOptions, ReadsEveryOption) {
    const auto parsed = ParseHouseAdServerArgs({"--port",
                                                "0",
                                                "--api-key",
                                                "k1",
                                                "--request-log",
                                                "/tmp/r.jsonl",
                                                "--creatives",
                                                "5",
                                                "--ad-count",
                                                "9",
                                                "--fault",
                                                "delay",
                                                "--fault",
                                                "slow-body",
                                                "--fault-on",
                                                "ad-get",
                                                "--delay-ms",
                                                "50",
                                                "--status",
                                                "502",
                                                "--answer-code",
                                                "404",
                                                "--slow-interval-ms",
                                                "7",
                                                "--country-code",
                                                "FR",
                                                "--region",
                                                "IDF",
                                                "--creatives-dir",
                                                "/m",
                                                "--cors-origin",
                                                "http://127.0.0.1:8080",
                                                "--header-timeout-ms",
                                                "1500",
                                                "--body-timeout-ms",
                                                "2500",
                                                "--max-connections-per-client",
                                                "4"},
                                               std::nullopt);
    ASSERT_EQ(parsed.error, "");
    const auto& o = parsed.options;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.apiKey, "k1");
    EXPECT_EQ(o.requestLogPath, "/tmp/r.jsonl");
    EXPECT_EQ(o.creatives, 5);
    EXPECT_EQ(o.adCount, 9);
    EXPECT_EQ(o.faults.active, (std::set<ServerFault>{ServerFault::Delay, ServerFault::SlowBody}));
    EXPECT_EQ(o.faults.scope, "ad-get");
    EXPECT_EQ(o.faults.delayMs, 50);
    EXPECT_EQ(o.faults.status, 502);
    EXPECT_EQ(o.faults.slowIntervalMs, 7);
    EXPECT_EQ(o.faults.answerCode, 404);
    EXPECT_EQ(o.countryCode, "FR");
    EXPECT_EQ(o.region, "IDF");
    EXPECT_EQ(o.creativesDir, "/m");
    EXPECT_EQ(o.corsOrigins, std::set<std::string>{"http://127.0.0.1:8080"});
    EXPECT_EQ(o.limits.headerTimeoutMs, 1500);
    EXPECT_EQ(o.limits.bodyTimeoutMs, 2500);
    EXPECT_EQ(o.limits.maxConnectionsPerClient, 4);
}

// The environment value is passed in as an optional, so the test needs no change to the real
// process environment.
TEST(HouseAdServerOptions, ApiKeyComesFromTheFlagElseTheEnvironment) {
    EXPECT_EQ(ParseHouseAdServerArgs({}, std::string("env-key")).options.apiKey, "env-key");
    // With both sources present the flag wins.
    EXPECT_EQ(ParseHouseAdServerArgs({"--api-key", "flag"}, std::string("env")).options.apiKey,
              "flag");
    EXPECT_NE(ParseHouseAdServerArgs({}, std::nullopt).error.find("HOUSE_AD_API_KEY"),
              std::string::npos);
    // A variable that is set but empty counts as no key, the same as one that is not set.
    EXPECT_NE(ParseHouseAdServerArgs({}, std::string("")).error, "");
}

TEST(HouseAdServerOptions, BadArgumentsAreNamedInTheError) {
    // The error field holds a piece of text that must occur somewhere in the message, not the
    // whole message.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The rows cover a port above 65535, trailing letters after digits, a negative count, status
    // 200 as a fault status, unknown fault and scope names, an empty key, an unknown flag, a flag
    // without its value and a bare word.
    const Case cases[] = {
        {{"--port", "70000"}, "--port"},        {{"--port", "12ab"}, "--port"},
        {{"--creatives", "-1"}, "--creatives"}, {{"--status", "200"}, "--status"},
        {{"--fault", "explode"}, "explode"},    {{"--fault-on", "everything"}, "everything"},
        {{"--api-key", ""}, "--api-key"},       {{"--verbose", "1"}, "--verbose"},
        {{"--port"}, "--port needs a value"},   {{"stray"}, "stray"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        // A valid key goes in front so that a missing key cannot be the error found. It has to be
        // the front: appended after the lone "--port", the text "--api-key" would follow it and
        // could be taken as its value.
        args.insert(args.begin(), {"--api-key", "k"});
        const auto parsed = ParseHouseAdServerArgs(args, std::nullopt);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos)
            << c.error << " -> " << parsed.error;
    }
}

TEST(HouseAdServerOptions, HelpListsEveryOptionAndFault) {
    EXPECT_TRUE(ParseHouseAdServerArgs({"--api-key", "k", "--help"}, std::nullopt).help);
    const std::string help = Tools::HouseAdServerHelp();
    for (const char* word : {"--port", "--api-key", "--request-log", "--creatives", "--ad-count",
                             "--fault", "--fault-on", "--help", "delay", "status", "not-json",
                             "drop", "slow-body", "code", "--answer-code", "HOUSE_AD_API_KEY"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // Turning a fault into its name and back must give the same fault, which keeps the two
    // mappings in step.
    for (auto fault : {ServerFault::Delay, ServerFault::Status, ServerFault::NotJson,
                       ServerFault::Drop, ServerFault::SlowBody, ServerFault::Code}) {
        EXPECT_EQ(Tools::ServerFaultFromName(Tools::ServerFaultName(fault)), fault);
    }
}

}  // namespace
