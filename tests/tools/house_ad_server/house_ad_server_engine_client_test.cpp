// The local ad server driven by the engine's own web requests, the way the game talks to it:
// posts with the user record, the creative media as texture and bytes, and the faults as the
// result kinds the game branches on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "engine/io/json_record.h"
#include "engine/io/web_request.h"
#include "engine/media/texture.h"
#include "qor/pim_ads/ad_get_data.h"
#include "qor/pim_ads/pim_ads_networking.h"
#include "tools/house_ad_server/house_ad_server.h"

namespace {

using Engine::WebRequest;
using Engine::WebRequestResult;
using Engine::WebRequests;

// The game's own records, with the types it declares for each key: a key the server answers
// with another type makes the whole read fail.
using QOR::Ads::AdGetData;
using QOR::Ads::AdsInfor;
using IpUser = QOR::Ads::PimAdsNetworking::IpUser;

constexpr const char* kEngineClientRecord =
    R"({"device_id":"engine-dev","email":"","country_code":"Unknow","region_code":"Unknow",)"
    R"("year_of_birth":"2020","gender":"m","device_type":"Desktop","brand":"Unknow",)"
    R"("manufacturer":"Unknow","os_system":"Linux","os_version":"Unknow",)"
    R"("screen_resolution":"1280x720","game_store_id":"7","fb_token":"","fb_topic":"Game"})";

// Pumps until the request is done, at most 20 s.
bool Finish(WebRequest& request) {
    // The steady clock is not moved by changes to the system time, so the limit holds. False means
    // the time ran out, and callers have to check it before reading the result.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request.IsDone() && std::chrono::steady_clock::now() < end) {
        WebRequests::Wait(20);
        WebRequests::Pump();
    }
    return request.IsDone();
}

class HouseAdServerEngineClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tools::HouseAdServerOptions options;
        // Port 0 lets the system choose a free port, so tests can run side by side. The address is
        // therefore taken from the server after Start and is not written into the tests.
        options.port = 0;
        options.apiKey = "engine-key";
        options.requestLogPath = "/dev/null";
        m_server = std::make_unique<Tools::HouseAdServer>(options);
        ASSERT_TRUE(m_server->Start());
    }

    std::unique_ptr<WebRequest> Post(const std::string& command) {
        auto request =
            WebRequest::Post(m_server->ApiBaseUrl() + "/" + command + "/?access_token=engine-key",
                             kEngineClientRecord);
        request->SetRequestHeader("Content-Type", "application/json");
        request->Send();
        EXPECT_TRUE(Finish(*request));
        return request;
    }

    std::unique_ptr<Tools::HouseAdServer> m_server;
};

TEST_F(HouseAdServerEngineClientTest, ALargeRecordPostedWithoutATypeIsAccepted) {
    // Sent as a form, a body past 8 KiB would be refused by the server's HTTP library.
    auto record = nlohmann::json::parse(kEngineClientRecord);
    record["email"] = std::string(60 * 1024, 'e');
    const std::string body = record.dump();
    auto request =
        WebRequest::Post(m_server->ApiBaseUrl() + "/token/?access_token=engine-key", body);
    request->Send();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->ResponseCode();
    EXPECT_EQ(m_server->RegisteredRecord("engine-dev"), body);
}

TEST_F(HouseAdServerEngineClientTest, PostsAndMediaArriveAsTheGameReadsThem) {
    auto token = Post("token");
    EXPECT_EQ(token->Result(), WebRequestResult::Success);
    EXPECT_EQ(nlohmann::json::parse(token->Text())["code"], 200);
    EXPECT_EQ(m_server->RegisteredRecord("engine-dev"), std::string(kEngineClientRecord));

    auto adGet = Post("ad-get");
    ASSERT_EQ(adGet->Result(), WebRequestResult::Success);
    const auto answer = nlohmann::json::parse(adGet->Text());
    ASSERT_FALSE(answer["data"].empty());
    const auto& ad = answer["data"][0];

    auto icon = WebRequest::GetTexture(ad["icon"].get<std::string>());
    icon->Send();
    ASSERT_TRUE(Finish(*icon));
    ASSERT_EQ(icon->Result(), WebRequestResult::Success) << icon->Error();
    ASSERT_TRUE(icon->DownloadedTexture());
    EXPECT_EQ(icon->DownloadedTexture()->Width(), icon->DownloadedTexture()->Height());

    auto video = WebRequest::Get(ad["video_url"].get<std::string>());
    video->Send();
    ASSERT_TRUE(Finish(*video));
    EXPECT_EQ(video->Result(), WebRequestResult::Success);
    ASSERT_GT(video->Data().size(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(video->Data().data()) + 4, 4), "ftyp");
    EXPECT_FLOAT_EQ(video->DownloadProgress(), 1.0f);
}

TEST_F(HouseAdServerEngineClientTest, AnswersReadIntoTheGamesRecordsWithTheirDeclaredTypes) {
    auto adGet = Post("ad-get");
    ASSERT_EQ(adGet->Result(), WebRequestResult::Success);
    AdGetData info;
    std::string error;
    ASSERT_TRUE(AdGetData::Read(std::string(adGet->Text()), info, &error)) << error;
    // The game's record declares the code as text, so it is converted before it is compared.
    EXPECT_EQ(std::stoi(info.code), 200);
    // This is a separate value in the answer, not the length of the list: it is 10 while three ads
    // are sent.
    EXPECT_EQ(info.ad_count, 10);
    ASSERT_EQ(info.data.size(), 3u);
    for (const AdsInfor& ad : info.data) {
        EXPECT_GT(ad.id, 0);
        EXPECT_FALSE(ad.title.empty());
        for (const std::string* url : {&ad.icon, &ad.banner, &ad.video_url, &ad.install_url}) {
            // Searching backwards from position 0 can match only at the start, so a result of 0
            // means the address begins with the server's root.
            EXPECT_EQ(url->rfind(m_server->RootUrl() + "/", 0), 0u) << *url;
        }
    }

    auto lookup = WebRequest::Get(m_server->RootUrl() + "/json/");
    lookup->Send();
    ASSERT_TRUE(Finish(*lookup));
    ASSERT_EQ(lookup->Result(), WebRequestResult::Success);
    IpUser user;
    const Engine::JsonStatus readIp = Engine::FromJson(lookup->Text(), user);
    ASSERT_TRUE(readIp) << readIp.Error();
    EXPECT_EQ(user.countryCode, "US");
    EXPECT_EQ(user.region, "CA");
    EXPECT_EQ(user.lat, 0.0f);
    EXPECT_EQ(user.query, "127.0.0.1");
}

TEST_F(HouseAdServerEngineClientTest, FaultsBecomeTheResultKindsTheGameBranchesOn) {
    struct Case {
        Tools::ServerFault fault;
        WebRequestResult expected;
    };
    const Case cases[] = {
        {Tools::ServerFault::Status, WebRequestResult::ProtocolError},
        {Tools::ServerFault::Drop, WebRequestResult::ConnectionError},
        {Tools::ServerFault::NotJson, WebRequestResult::Success},
        {Tools::ServerFault::Code, WebRequestResult::Success},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Tools::ServerFaultName(c.fault));
        Tools::FaultSettings faults;
        faults.active = {c.fault};
        m_server->SetFaults(faults);
        auto request = Post("ad-get");
        EXPECT_EQ(request->Result(), c.expected) << request->Error();
    }
    auto wrongKey =
        WebRequest::Post(m_server->ApiBaseUrl() + "/token/?access_token=nope", kEngineClientRecord);
    m_server->SetFaults({});
    wrongKey->Send();
    ASSERT_TRUE(Finish(*wrongKey));
    EXPECT_EQ(wrongKey->Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(wrongKey->ResponseCode(), 401);
}

// The game appends the key to the URL as it stands, without escaping.
TEST(HouseAdServerEngineClientKey, KeyWithPlusAndPercentMatchesAsSent) {
    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = "k+y%2Fz==";
    options.requestLogPath = "/dev/null";
    Tools::HouseAdServer server(options);
    ASSERT_TRUE(server.Start());
    const struct {
        const char* key;
        long status;
    } cases[] = {{"k+y%2Fz==", 200}, {"k%20y%2Fz%3D%3D", 401}, {"k+y%2Fz=", 401}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto request = WebRequest::Post(server.ApiBaseUrl() + "/token/?access_token=" + c.key,
                                        kEngineClientRecord);
        request->SetRequestHeader("Content-Type", "application/json");
        request->Send();
        ASSERT_TRUE(Finish(*request));
        EXPECT_EQ(request->ResponseCode(), c.status) << request->Text();
    }
    EXPECT_EQ(server.CommandCount("token"), 1);
}

}  // namespace
