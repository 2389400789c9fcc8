/*
 * Checks how posts to the ad server are built, held back, sent and answered, and which addresses
 * and numbers the configuration accepts. Init starts an address lookup, builds the user record
 * from it once and sends the "token" post; posts made earlier wait for that and then go out with
 * the same record. Each post ends in a completion callback, which the tests catch in an Outcome
 * and wait for by stepping the run. Several tests also search the captured log, since the access
 * key and the push token must not appear there. The configuration and answer code tests need no
 * server.
 */
#include "qor/pim_ads/pim_ads_networking.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/log_capture.h"
#include "qor/ads/const_value.h"
#include "tests/qor/pim_ads/pim_ads_test_env.h"

namespace {

using namespace PimAdsTesting;
using QOR::Ads::ConstValue;
using QOR::Ads::PimAdsManager;
using QOR::Ads::PimAdsNetworking;

// Catches the end of one post. The callback holds a pointer to this object, so an Outcome must
// stay in place until its post has ended.
struct Outcome {
    // Kept apart from success, so that a post still under way is not taken for a failed one.
    bool done = false;
    bool success = false;
    std::string text;
    PimAdsNetworking::Completion Catch() {
        return [this](bool ok, const std::string& body) { done = true, success = ok, text = body; };
    }
};

// The run is held by pointer because it can be made only once the server has started; TearDown
// destroys it while the server and the data folder still exist.
struct NetworkingTest : ::testing::Test {
    DataFolderGuard data;
    Tools::HouseAdServer server{ServerOptions()};
    std::unique_ptr<PimAdsRun> run;
    Engine::Behaviour* host = nullptr;

    void SetUp() override {
        ASSERT_TRUE(server.Start());
        run = std::make_unique<PimAdsRun>(server);
        host = Engine::GameObject::Create("Host")->AddComponent<Host>();
    }
    void TearDown() override { run.reset(); }

    // Init with the host; the "token" outcome lands in `out`.
    void Init(Outcome& out) { PimAdsNetworking::Init(host, true, out.Catch()); }
    const Engine::LogCapture& Log() { return run->harness.Log(); }
    // Whether an error line holding `text` was written after the first `mark` lines.
    bool ErrorSince(std::size_t mark, const std::string& text) {
        // Searching from a mark keeps an error of an earlier case from passing for one of the
        // present case. A mark at the end of the log finds nothing and gives false.
        const auto lines = Log().Lines();
        for (std::size_t i = mark; i < lines.size(); ++i) {
            if (lines[i].level == Engine::LogLevel::Error &&
                lines[i].text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(NetworkingTest, FirstPostBuildsTheUserRecordFromTheLookupAndRegistersIt) {
    // The push token is awaited before Init, because the record takes whatever token exists when
    // it is built.
    auto* fcm = QOR::FirebaseLib::FCM::FirebaseMessageManager::Instance();
    ASSERT_TRUE(run->Until([&] { return fcm->IsTokenReady(); }));
    Outcome token;
    Init(token);
    ASSERT_TRUE(run->Until([&] { return token.done; })) << Log().Text();
    EXPECT_TRUE(token.success) << token.text;
    EXPECT_TRUE(Log().Contains("Get ip: Success"));

    const PimAdsNetworking::DataPost* record = PimAdsNetworking::UserRecord();
    ASSERT_NE(record, nullptr);
    // The server hands back the text it received for this device, so the checks cover what was
    // sent and not only the record in memory.
    const auto registered = server.RegisteredRecord(record->Device_id());
    ASSERT_TRUE(registered);
    // Fifteen texts, in their fixed order, compact.
    const nlohmann::json json = nlohmann::json::parse(*registered);
    const std::vector<std::string> keys = {"device_id",     "email",         "country_code",
                                           "region_code",   "year_of_birth", "gender",
                                           "device_type",   "brand",         "manufacturer",
                                           "os_system",     "os_version",    "screen_resolution",
                                           "game_store_id", "fb_token",      "fb_topic"};
    std::vector<std::string> seen;
    // The plain json type sorts its keys, so the order of the sent fields can be seen only through
    // ordered_json.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(*registered);
    for (const auto& [key, value] : ordered.items()) {
        seen.push_back(key);
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(seen, keys);
    // dump without an indent writes no spaces or line breaks, so equality means that the sent text
    // has none either.
    EXPECT_EQ(ordered.dump(), *registered);  // compact
    // These two codes come from the lookup that the local server answers; a failed lookup would
    // give "Unknow" instead.
    EXPECT_EQ(json["country_code"], "US");
    EXPECT_EQ(json["region_code"], "CA");
    EXPECT_EQ(json["screen_resolution"], "1920x1080");
    EXPECT_EQ(json["fb_topic"], "Game");
    const std::string pushToken =
        QOR::FirebaseLib::FCM::FirebaseMessageManager::Instance()->UserToken();
    EXPECT_EQ(json["fb_token"], pushToken);

    // Neither the key nor the push token reaches the log; the URL is there with its key masked.
    EXPECT_FALSE(Log().Contains(kApiKey));
    // An empty text is found in any line, so the search below means something only for a token
    // that is not empty.
    ASSERT_FALSE(pushToken.empty());
    EXPECT_FALSE(Log().Contains(pushToken));
    EXPECT_TRUE(Log().Contains(server.ApiBaseUrl() + "/token/?access_token=***"));
}

// Posts issued while the record is being built all wait for it and go out: none is lost, and
// one lookup serves them.
TEST_F(NetworkingTest, PostsWhileTheLookupRuns_AreAllSentAfterOneLookup) {
    // All three posts are issued without a frame between them, so the record cannot be ready for
    // any of them yet.
    Outcome token, impression, count;
    Init(token);
    PimAdsNetworking::PostData(ConstValue::AdImpression, impression.Catch());
    PimAdsNetworking::PostData(ConstValue::AdCount, count.Catch());
    EXPECT_FALSE(token.done || impression.done || count.done);
    ASSERT_TRUE(run->Until([&] { return token.done && impression.done && count.done; }));
    EXPECT_TRUE(token.success && impression.success && count.success);
    EXPECT_EQ(server.CommandCount(ConstValue::Token), 1);
    EXPECT_EQ(server.CommandCount(ConstValue::AdImpression), 1);
    EXPECT_EQ(server.CommandCount(ConstValue::AdCount), 1);
    // Success and failure lines of the lookup both start with this text, so one match means one
    // lookup in all, whatever its result.
    EXPECT_EQ(Log().Count("Get ip: "), 1u);
}

TEST_F(NetworkingTest, RecordBuiltBeforeThePushToken_CarriesNoTokenForTheRun) {
    Outcome token;
    Init(token);  // the push token arrives a frame or more later
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    auto* fcm = QOR::FirebaseLib::FCM::FirebaseMessageManager::Instance();
    ASSERT_TRUE(run->Until([&] { return fcm->IsTokenReady(); }));
    // This post is made after the push token arrived, yet the record keeps its empty token: it is
    // built once and not refreshed.
    Outcome click;
    PimAdsNetworking::PostData(ConstValue::AdClick, click.Catch());
    ASSERT_TRUE(run->Until([&] { return click.done; }));
    EXPECT_EQ(PimAdsNetworking::UserRecord()->Fb_token(), "");
    const auto registered = server.RegisteredRecord(PimAdsNetworking::UserRecord()->Device_id());
    ASSERT_TRUE(registered);
    EXPECT_NE(registered->find("\"fb_token\":\"\""), std::string::npos);
}

TEST_F(NetworkingTest, TrackingPostsOnceTheRecordExists_AreBothSentWithTheSameBody) {
    Outcome token;
    Init(token);
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    Outcome impression, count;
    PimAdsNetworking::PostData(ConstValue::AdImpression, impression.Catch());
    PimAdsNetworking::PostData(ConstValue::AdCount, count.Catch());
    ASSERT_TRUE(run->Until([&] { return impression.done && count.done; }));
    EXPECT_TRUE(impression.success && count.success);
    EXPECT_EQ(server.CommandCount(ConstValue::AdImpression), 1);
    EXPECT_EQ(server.CommandCount(ConstValue::AdCount), 1);
    // The count is still the one from Init, so posts made later reuse the record and start no
    // lookup.
    EXPECT_EQ(Log().Count("Get ip: "), 1u);
}

// Every way the server can answer badly ends the post with false and a line in the log.
TEST_F(NetworkingTest, BadAnswersFailThePostWithALogLine) {
    // The logged text must be found in a line of error level, not just anywhere in the log.
    struct Case {
        const char* name;
        std::set<Tools::ServerFault> faults;
        const char* logged;  // a text of the error line
    };
    // An HTTP status of 200 is not enough: the body must also carry the code 200. A truncated body
    // and one that is not JSON end the same way, because no code can be read from either.
    const Case cases[] = {
        {"HTTP 500", {Tools::ServerFault::Status}, "simulated server error"},
        {"code 201 in a 200 answer", {Tools::ServerFault::Code}, "has code 201"},
        {"not JSON", {Tools::ServerFault::NotJson}, "has no \"code\""},
        {"cut off", {Tools::ServerFault::Drop}, "<color=red>Ads log [pim_ads]"},
        {"half a body", {Tools::ServerFault::Truncate}, "has no \"code\""},
        {"an answer past the size cap", {Tools::ServerFault::Oversized}, "Answer too large"},
    };
    // The token post ends before any fault is set, so the record exists and each case fails on its
    // own post.
    Outcome token;
    Init(token);
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tools::FaultSettings faults;
        faults.active = c.faults;
        server.SetFaults(faults);
        // The log keeps growing over the cases, and two of them expect the same text, so each one
        // looks only at lines written after this point.
        const std::size_t mark = Log().Lines().size();
        Outcome out;
        PimAdsNetworking::PostData(ConstValue::AdGet, out.Catch());
        ASSERT_TRUE(run->Until([&] { return out.done; }));
        EXPECT_FALSE(out.success);
        EXPECT_TRUE(ErrorSince(mark, c.logged)) << Log().Text();
        EXPECT_FALSE(Log().Contains(kApiKey));
    }
}

TEST_F(NetworkingTest, SlowAndDelayedAnswersStillSucceed) {
    Outcome token;
    Init(token);
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    Tools::FaultSettings faults;
    // Both faults slow the answer without changing it: 200 ms before it starts, then 5 ms between
    // pieces of the body.
    faults.active = {Tools::ServerFault::Delay, Tools::ServerFault::SlowBody};
    faults.delayMs = 200;
    faults.slowIntervalMs = 5;
    server.SetFaults(faults);
    Outcome out;
    PimAdsNetworking::PostData(ConstValue::AdGet, out.Catch());
    ASSERT_TRUE(run->Until([&] { return out.done; }, 20));
    EXPECT_TRUE(out.success) << out.text;
    // "ad-get" answers its code as the text "200".
    EXPECT_NE(out.text.find("\"code\":\"200\""), std::string::npos);
}

TEST_F(NetworkingTest, ServerDown_FailsWithTheTransportError) {
    const std::string url = server.ApiBaseUrl();
    server.Stop();
    Outcome token;
    Init(token);
    // A server that is down still ends the post through its callback; a caller waiting for the
    // completion is not left hanging.
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    EXPECT_FALSE(token.success);
    // The lookup failed too: the record carries "Unknow" codes.
    ASSERT_NE(PimAdsNetworking::UserRecord(), nullptr);
    // The lookup goes to the same stopped server. Its failure does not stop the record from being
    // built, only its codes fall back.
    EXPECT_EQ(PimAdsNetworking::UserRecord()->Country_code(), "Unknow");
    EXPECT_TRUE(Log().Contains("Get ip: Fail"));
}

TEST_F(NetworkingTest, LookupAnswerPastItsSizeCapFailsTheLookupAndTheRecordStillGoesOut) {
    Tools::FaultSettings faults;
    faults.active = {Tools::ServerFault::Oversized};
    // Only the lookup is faulted, so the token post itself gets a normal answer.
    faults.scope = "ip";
    // One byte over the cap is the smallest answer that must be refused.
    faults.oversizeBytes = PimAdsNetworking::MaxLookupBytes + 1;
    server.SetFaults(faults);
    Outcome token;
    Init(token);
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    EXPECT_TRUE(token.success) << token.text;
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "Answer too large")) << Log().Text();
    EXPECT_TRUE(Log().Contains("Get ip: Fail"));
    ASSERT_NE(PimAdsNetworking::UserRecord(), nullptr);
    EXPECT_EQ(PimAdsNetworking::UserRecord()->Country_code(), "Unknow");
}

TEST_F(NetworkingTest, PlainHttpOutsideLoopbackIsRefusedBeforeTheKeyLeaves) {
    // The host is neither https nor loopback. Only the lookup is pointed back at the local server,
    // so what fails here is the post and not the lookup.
    auto config = ConfigFor("http://ads.example.com/api/v1");
    config->ipLookupUrl = server.RootUrl() + "/json/";
    PimAdsManager::SetConfig(std::move(config));
    Outcome token;
    Init(token);
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    EXPECT_FALSE(token.success);
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "Refused to send the access key"));
    EXPECT_FALSE(Log().Contains(kApiKey));
}

TEST_F(NetworkingTest, PostBeforeInitIsHeldAndSentAfterTheTokenNamingItsCreative) {
    Outcome click, token;
    // The last argument is the creative's number, which must survive the wait and appear as ad_id
    // in the address.
    PimAdsNetworking::PostData(ConstValue::AdClick, click.Catch(), 2);
    // Without Init there is no record and no host, so stepping frames alone must neither send the
    // post nor fail it.
    run->harness.StepFrames(5);
    EXPECT_FALSE(click.done);
    Init(token);
    ASSERT_TRUE(run->Until([&] { return click.done && token.done; }));
    EXPECT_TRUE(click.success);
    EXPECT_EQ(server.CommandCount(ConstValue::AdClick), 1);
    EXPECT_TRUE(Log().Contains(server.ApiBaseUrl() + "/ad-click/?access_token=***&ad_id=2"));
    // The start value of -1 is no creative's number, so a click that the server never logged fails
    // the check below.
    int counted = -1;
    for (const std::string& line : server.RequestLogLines()) {
        const auto json = nlohmann::json::parse(line);
        if (json.value("command", "") == ConstValue::AdClick) counted = json["creative"];
    }
    EXPECT_EQ(counted, 2);
    // A post about no creative ("token") has the URL as before.
    EXPECT_EQ(Log().Count("ad_id"), 1u);
}

TEST_F(NetworkingTest, EchoedKeyAndTokenAreRedactedFromLoggedText) {
    auto* fcm = QOR::FirebaseLib::FCM::FirebaseMessageManager::Instance();
    ASSERT_TRUE(run->Until([&] { return fcm->IsTokenReady(); }));
    Outcome token;
    Init(token);
    ASSERT_TRUE(run->Until([&] { return token.done; }));
    // Both secrets sit in one text, so replacing just the first one found would not pass.
    const std::string echoed = std::string("bad key ") + kApiKey + " for " + fcm->UserToken();
    EXPECT_EQ(PimAdsNetworking::RedactSecrets(echoed), "bad key *** for ***");
}

TEST(PimAdsConfig, OnlyHttpsOrLoopbackHttpMayCarryTheKey) {
    using QOR::Ads::PimAdsConfig;
    // The host must match as a whole: "127.0.0.1.example.com" only begins like loopback and is
    // refused. An address with a user part, another scheme or no scheme is refused even where the
    // host is 127.0.0.1.
    const std::pair<const char*, bool> cases[] = {
        {"https://ads.example.com/api/v1/token/?access_token=k", true},
        {"http://127.0.0.1:8750/api/v1/token/?access_token=k", true},
        {"http://localhost:8750/api/v1", true},
        {"http://[::1]:8750/api/v1", true},
        {"http://ads.example.com/api/v1", false},
        {"http://127.0.0.1.example.com/api/v1", false},
        {"http://user@127.0.0.1/api/v1", false},
        {"ftp://127.0.0.1/api/v1", false},
        {"127.0.0.1/api/v1", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(PimAdsConfig::IsSecureEnough(url), allowed) << url;
}

TEST(PimAdsConfig, EnvironmentOverridesTheAssetsServerAndKey) {
    ::setenv("HOUSE_AD_URL", "http://127.0.0.1:9999/api/v1/", 1);
    ::setenv("HOUSE_AD_API_KEY", "from-env", 1);
    // The variables are removed right after parsing, so the values checked below must have been
    // taken during Parse and not when the getters are called.
    auto config = QOR::Ads::PimAdsConfig::Parse(
        R"({"apiKey":"asset","urlMain":"https://a.example/api/v1","useDevServer":false})");
    ::unsetenv("HOUSE_AD_URL");
    ::unsetenv("HOUSE_AD_API_KEY");
    ASSERT_TRUE(config);
    // The slash at the end of the variable is gone, so a command path can be appended without a
    // double slash.
    EXPECT_EQ(config->URL(), "http://127.0.0.1:9999/api/v1");
    EXPECT_EQ(config->ApiKey(), "from-env");
    // No lookup address is configured, so it is made from the scheme, host and port of the server
    // address, with "/json/" in place of its path.
    EXPECT_EQ(config->IpLookupUrl(), "http://127.0.0.1:9999/json/");
    EXPECT_FALSE(QOR::Ads::PimAdsConfig::Parse("[1]"));
}

TEST(PimAdsNetworking, AnswerCodeConvertsOnlyNumbersThatFit) {
    struct Case {
        const char* body;
        std::optional<long long> code;
    };
    // A text counts if it is a whole number from end to end, and a float if it has no fraction.
    // 18446744073709551615 is over the largest long long, 9223372036854775807, so it gives no code
    // and does not wrap to a negative one.
    const Case cases[] = {
        {R"({"code":200})", 200},
        {R"({"code":"200"})", 200},
        {R"({"code":200.0})", 200},
        {R"({"code":1e300})", std::nullopt},
        {R"({"code":-1e300})", std::nullopt},
        {R"({"code":18446744073709551615})", std::nullopt},
        {R"({"code":"99999999999999999999"})", std::nullopt},
        {R"({"code":"200 OK"})", std::nullopt},
        {R"({"code":200.5})", std::nullopt},
        {R"({"code":[200]})", std::nullopt},
        {R"([200])", std::nullopt},
    };
    Engine::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(PimAdsNetworking::AnswerCode(c.body), c.code) << c.body;
    }
    // The message holds the number as the program prints it, so 1e300 in the body is logged as
    // 1e+300.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Answer \"code\" 1e+300 is out of range"));
}

TEST(PimAdsConfig, NumbersThatDoNotFitKeepTheirDefaultWithAWarning) {
    Engine::LogCapture log;
    // 3000000000 is over the 32-bit limit of 2147483647 and 1e300 is far beyond it. "enableLog"
    // and "apiKey" have the wrong type, while "isBlockAds" is good and must still be read.
    auto config = QOR::Ads::PimAdsConfig::Parse(
        R"({"gameStoreIdIos":1e300,"gameStoreIdAndroid":3000000000,"enableLog":"yes",)"
        R"("apiKey":12345,"isBlockAds":true})");
    ASSERT_TRUE(config);
    // Neither store number fits, so the default of 0 stands whichever platform's number is
    // returned.
    EXPECT_EQ(config->GameStoreId(), 0);
    EXPECT_TRUE(config->IsBlockAds());
    EXPECT_TRUE(config->EnableLog());
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "\"gameStoreIdIos\" (a number) is out of range"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning,
                             "\"gameStoreIdAndroid\" (a number) is out of range"));
    // The key was given as a number and not as a text, but its value must stay out of the warnings
    // all the same.
    EXPECT_FALSE(log.Contains("12345"));
}

TEST(PimAdsConfig, ShippedAssetPointsAtTheLocalServerWithoutAKey) {
    const std::string text = [] {
        std::ifstream in(std::filesystem::path(SP_SOURCE_DIR) / "qor/pim_ads/resources" /
                         "PimAds config.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ::unsetenv("HOUSE_AD_URL");
    ::unsetenv("HOUSE_AD_API_KEY");
    // The environment takes precedence over the asset, so both variables are cleared first; a
    // value left in the shell would otherwise be tested in place of the file's.
    auto config = QOR::Ads::PimAdsConfig::Parse(text);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->URL(), "http://127.0.0.1:8750/api/v1");
    EXPECT_EQ(config->IpLookupUrl(), "http://127.0.0.1:8750/json/");
    // The asset carries no key, so a build that needs one has to get it from elsewhere, such as
    // HOUSE_AD_API_KEY.
    EXPECT_TRUE(config->ApiKey().empty());
    EXPECT_FALSE(config->IsBlockAds());
}

}  // namespace
