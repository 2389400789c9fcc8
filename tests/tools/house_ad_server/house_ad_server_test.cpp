/*
 * Starts the ad server inside the test program on a free local port, sends it real HTTP requests
 * and compares the answers with its counters, kept records and request log. The fixture gives each
 * test a fresh server and its own folder; a test may switch on faults, which then apply to the
 * requests that follow. Later tests build their own server where they need other limits, no
 * creatives or a list of allowed origins. The last one drives the request log alone, through a
 * named pipe. Log lines can be written after the answer has arrived, so tests that depend on late
 * ones have to wait.
 */
#include "tools/house_ad_server/house_ad_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log_capture.h"
#include "tests/tools/house_ad_server/media_check.h"
#include "tools/house_ad_server/request_log.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Two requests below depend on this exact text: the refused key "test-key-123" is this one without
// its last character, and the oversized post spells the key out in its path.
constexpr const char* kKey = "test-key-1234";
// Sent as it stands and compared byte for byte with what the server keeps. The masking test relies
// on the push token's last four characters, 9876.
const char* const kRecord =
    R"({"device_id":"dev-1","email":"player@example.invalid","country_code":"US",)"
    R"("region_code":"CA","year_of_birth":"2020","gender":"m","device_type":"Desktop",)"
    R"("brand":"Unknow","manufacturer":"Unknow","os_system":"Linux","os_version":"Unknow",)"
    R"("screen_resolution":"1280x720","game_store_id":"7","fb_token":"push-token-abcdefgh-9876",)"
    R"("fb_topic":"Game"})";

// Reads "code" from an answer whether it is a number or a string of digits, so both 200 and "200"
// give 200. A body that is not JSON, not an object or has no such code gives -1, which equals no
// expected code.
int CodeOf(const std::string& body) {
    const json j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("code")) return -1;
    if (j["code"].is_number()) return j["code"].get<int>();
    return j["code"].is_string() ? std::stoi(j["code"].get<std::string>()) : -1;
}

// A running server with four creatives and a log file in a temporary folder, both made anew for
// each test. Tests reach it over HTTP through Client() and Post(), and look inside it through
// m_server.
class HouseAdServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side apart. A folder left by an
        // earlier run with the same pid is removed first.
        m_dir = std::filesystem::temp_directory_path() /
                ("sp_house_ad_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        Tools::HouseAdServerOptions options;
        options.port = 0;
        options.apiKey = kKey;
        options.requestLogPath = (m_dir / "requests.jsonl").string();
        options.creatives = 4;
        // Different from the four creatives on purpose, so a test can tell the reported ad_count
        // from the length of the list.
        options.adCount = 7;
        options.countryCode = "VN";
        options.region = "HN";
        m_server = std::make_unique<Tools::HouseAdServer>(options);
        ASSERT_TRUE(m_server->Start());
        ASSERT_GT(m_server->Port(), 0);
    }

    void TearDown() override {
        // The server is stopped before its folder goes, since it writes the log there.
        // StopEndsAPendingDelay has already called Stop() by then, so a second call has to be
        // harmless.
        m_server->Stop();
        std::filesystem::remove_all(m_dir);
    }

    // Each call makes a new client and with it a new connection, so no test depends on what an
    // earlier request left behind on one.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", m_server->Port());
        client.set_read_timeout(std::chrono::seconds(10));
        client.set_connection_timeout(std::chrono::seconds(5));
        return client;
    }

    httplib::Result Post(const std::string& command, const std::string& key = kKey,
                         const std::string& body = kRecord) {
        const std::string path = std::string("/api/v1/") + command + "/?access_token=" + key;
        return Client().Post(path.c_str(), body, "application/json");
    }

    // Parses the lines the server keeps in memory, oldest first. A line that is not valid JSON
    // throws and so fails the test.
    std::vector<json> LogLines() const {
        std::vector<json> lines;
        for (const auto& text : m_server->RequestLogLines()) lines.push_back(json::parse(text));
        return lines;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Tools::HouseAdServer> m_server;
};

TEST_F(HouseAdServerTest, EveryCommandAnswersCode200WithTheRightKey) {
    for (const char* command : {"token", "ad-get", "ad-impression", "ad-count", "ad-click"}) {
        SCOPED_TRACE(command);
        auto res = Post(command);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(CodeOf(res->body), 200);
        EXPECT_EQ(m_server->CommandCount(command), 1);
    }
}

TEST_F(HouseAdServerTest, WrongMissingOrEmptyKeyIsRefusedWith401AndNotCounted) {
    struct Case {
        const char* path;
        const char* logged;
    };
    // The second key is the right one short of its last character, so comparing only as many
    // characters as were sent would let it in. A key sent empty is logged as "wrong"; "missing" is
    // kept for a request without the parameter.
    const Case cases[] = {
        {"/api/v1/ad-get/?access_token=wrong-key", "wrong"},
        {"/api/v1/ad-get/?access_token=test-key-123", "wrong"},
        {"/api/v1/ad-get/?access_token=", "wrong"},
        {"/api/v1/ad-get/", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto res = Client().Post(c.path, kRecord, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
        EXPECT_EQ(CodeOf(res->body), 401);
        EXPECT_EQ(LogLines().back()["key"], c.logged);
    }
    EXPECT_EQ(m_server->CommandCount("ad-get"), 0);
}

TEST_F(HouseAdServerTest, UnknownCommandAndBrokenRecordAreRefused) {
    auto unknown = Post("ad-steal");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(CodeOf(unknown->body), 404);
    // In turn: no JSON, JSON that is not an object, an object without a device id, and a device id
    // that is not text.
    for (const char* body : {"not json", "[1,2]", R"({"email":"x"})", R"({"device_id":5})"}) {
        SCOPED_TRACE(body);
        auto res = Post("token", kKey, body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_EQ(CodeOf(res->body), 400);
    }
    EXPECT_EQ(m_server->CommandCount("token"), 0);
}

TEST_F(HouseAdServerTest, AdGetListsCreativesWhoseMediaTheServerServes) {
    auto res = Post("ad-get");
    ASSERT_TRUE(res);
    const json answer = json::parse(res->body);
    EXPECT_EQ(answer["ad_count"], 7);
    ASSERT_EQ(answer["data"].size(), 4u);
    const std::string root = m_server->RootUrl();
    for (const auto& ad : answer["data"]) {
        for (const char* key : {"id", "ad_game_store_id", "icon", "title", "short", "video_url",
                                "website", "banner", "install_url"}) {
            EXPECT_TRUE(ad.contains(key)) << key;
        }
        for (const char* key : {"icon", "banner", "video_url", "install_url"}) {
            const std::string url = ad[key];
            // rfind with position 0 matches only at the start, so this asks whether url begins
            // with root. Cutting root off then leaves the path, "/media/1/icon.png" for example,
            // which relies on root having no slash at its end.
            ASSERT_EQ(url.rfind(root, 0), 0u) << url;
            auto media = Client().Get(url.substr(root.size()).c_str());
            ASSERT_TRUE(media) << url;
            EXPECT_EQ(media->status, 200) << url;
        }
    }
    const json& first = answer["data"][0];
    auto icon = Client().Get(first["icon"].get<std::string>().substr(root.size()).c_str());
    EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
    // The files are really decoded: an icon has to be square, a banner wider than high, and the
    // video must yield more than ten frames.
    const auto iconInfo = MediaCheck::DecodePng(icon->body);
    EXPECT_TRUE(iconInfo.ok);
    EXPECT_EQ(iconInfo.width, iconInfo.height);
    const auto banner = MediaCheck::DecodePng(
        Client().Get(first["banner"].get<std::string>().substr(root.size()).c_str())->body);
    EXPECT_TRUE(banner.ok);
    EXPECT_GT(banner.width, banner.height);
    auto video = Client().Get(first["video_url"].get<std::string>().substr(root.size()).c_str());
    EXPECT_EQ(video->get_header_value("Content-Type"), "video/mp4");
    const auto videoInfo = MediaCheck::DecodeVideo(video->body, m_dir / "video.mp4");
    EXPECT_TRUE(videoInfo.ok);
    EXPECT_GT(videoInfo.decodedFrames, 10);
}

TEST_F(HouseAdServerTest, MediaOutsideTheListedCreativesIsNotFound) {
    // The fixture serves creatives 1 to 4, so 0 and 5 are the nearest ids on either side that must
    // fail.
    for (const char* path : {"/media/0/icon.png", "/media/5/icon.png", "/media/1/secret.txt",
                             "/media/1/../../etc/passwd", "/nothing"}) {
        SCOPED_TRACE(path);
        auto res = Client().Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
}

TEST_F(HouseAdServerTest, IpLookupAnswersCountryAndRegion) {
    auto res = Client().Get("/json/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const json answer = json::parse(res->body);
    EXPECT_EQ(answer["countryCode"], "VN");
    EXPECT_EQ(answer["region"], "HN");
    EXPECT_EQ(answer["status"], "success");
    EXPECT_EQ(answer["query"], "127.0.0.1");
}

TEST_F(HouseAdServerTest, TokenRegistersTheRecordAndTheLogMasksSecrets) {
    ASSERT_TRUE(Post("token"));
    ASSERT_TRUE(Post("ad-get", "bad-key"));
    ASSERT_TRUE(Client().Get("/json/"));

    EXPECT_EQ(m_server->RegisteredRecord("dev-1"), std::string(kRecord));
    // The three requests ran one after another, so the lines stand in that order: token, refused
    // ad-get, address lookup.
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["command"], "token");
    EXPECT_EQ(lines[0]["status"], 200);
    EXPECT_EQ(lines[0]["key"], "ok");
    EXPECT_EQ(lines[0]["record"]["device_id"], "dev-1");
    EXPECT_EQ(lines[0]["record"]["fb_token"], "****9876");
    EXPECT_EQ(lines[1]["status"], 401);
    EXPECT_EQ(lines[2]["route"], "ip");
    EXPECT_EQ(lines[2]["path"], "/json/");

    // The file is read while the server is still running, so finding all three lines also shows
    // that they do not wait in a buffer until the stop.
    std::ifstream file(m_dir / "requests.jsonl");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(kKey), std::string::npos);
    // A refused key is kept out of the log too, since it may be a real key with a typing error.
    EXPECT_EQ(text.find("bad-key"), std::string::npos);
    EXPECT_EQ(text.find("push-token-abcdefgh"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST_F(HouseAdServerTest, StatusCodeAndNotJsonFaultsChangeTheAnswer) {
    Tools::FaultSettings faults;
    // The Status fault changes both the HTTP status and the code in the body. The Code fault
    // further down leaves HTTP at 200 and changes only the code, so a client has to look at both.
    faults.active = {Tools::ServerFault::Status};
    faults.status = 503;
    m_server->SetFaults(faults);
    auto failed = Post("token");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(CodeOf(failed->body), 503);

    faults.active = {Tools::ServerFault::Code};
    // SetFaults replaces the settings as a whole. The 503 is still in them here but has no effect,
    // because Status is no longer among the active faults.
    m_server->SetFaults(faults);
    auto refused = Post("ad-get");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 200);
    EXPECT_EQ(CodeOf(refused->body), 201);
    EXPECT_EQ(LogLines().back()["faults"], json::array({"code"}));

    faults.active = {Tools::ServerFault::NotJson};
    m_server->SetFaults(faults);
    auto garbled = Post("token");
    ASSERT_TRUE(garbled);
    EXPECT_EQ(garbled->status, 200);
    EXPECT_TRUE(json::parse(garbled->body, nullptr, false).is_discarded());
    EXPECT_EQ(LogLines().back()["faults"], json::array({"not-json"}));
}

TEST_F(HouseAdServerTest, DropFaultBreaksTheConnectionMidAnswer) {
    Tools::FaultSettings faults;
    faults.active = {Tools::ServerFault::Drop};
    m_server->SetFaults(faults);
    auto res = Post("ad-get");
    // With the connection cut there is no response object at all, only an error, so neither a
    // status nor a body can be checked.
    EXPECT_FALSE(res);
    EXPECT_NE(res.error(), httplib::Error::Success);
}

TEST_F(HouseAdServerTest, DelayAndSlowBodyStillDeliverTheWholeAnswerLater) {
    // Taken before any fault is set, as the body that the delayed and the slow answer both have to
    // equal.
    const std::string normal = Post("ad-get")->body;
    Tools::FaultSettings faults;
    faults.active = {Tools::ServerFault::Delay};
    faults.delayMs = 300;
    m_server->SetFaults(faults);
    auto start = Clock::now();
    auto delayed = Post("ad-get");
    ASSERT_TRUE(delayed);
    // Only a lower bound is checked, so a slow machine cannot make the test fail.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(delayed->body, normal);

    faults.active = {Tools::ServerFault::SlowBody};
    faults.slowIntervalMs = 5;
    faults.slowChunkBytes = 64;
    m_server->SetFaults(faults);
    start = Clock::now();
    auto slow = Post("ad-get");
    ASSERT_TRUE(slow);
    // Rounds up to whole pieces of 64 bytes: a body of 1000 bytes gives 1063 / 64 = 16. There are
    // only 15 pauses between 16 pieces, so at least 75 ms have to pass.
    const auto pieces = static_cast<int>((normal.size() + 63) / 64);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(5 * (pieces - 1)));
    EXPECT_EQ(slow->body, normal);
}

TEST_F(HouseAdServerTest, FaultScopeLimitsWhichRequestsAreHit) {
    Tools::FaultSettings faults;
    faults.active = {Tools::ServerFault::Status};
    // A scope is the name of one command, or "ip" for the address lookup, or "media" for the
    // creatives' files. Requests outside it are answered as usual. No status is set here, so the
    // default of 500 shows.
    faults.scope = "ad-get";
    m_server->SetFaults(faults);
    EXPECT_EQ(Post("token")->status, 200);
    EXPECT_EQ(Post("ad-get")->status, 500);
    EXPECT_EQ(Client().Get("/json/")->status, 200);

    faults.scope = "ip";
    m_server->SetFaults(faults);
    EXPECT_EQ(Post("ad-get")->status, 200);
    EXPECT_EQ(Client().Get("/json/")->status, 500);
    EXPECT_EQ(Client().Get("/media/1/icon.png")->status, 200);

    faults.scope = "media";
    m_server->SetFaults(faults);
    EXPECT_EQ(Client().Get("/media/1/icon.png")->status, 500);
    EXPECT_EQ(Post("ad-click")->status, 200);
}

TEST_F(HouseAdServerTest, StopEndsAPendingDelay) {
    Tools::FaultSettings faults;
    faults.active = {Tools::ServerFault::Delay};
    // Ten minutes, far beyond the client's read timeout of ten seconds. The post can succeed only
    // if Stop() cuts the delay short and still lets the answer out.
    faults.delayMs = 600000;
    m_server->SetFaults(faults);
    const auto start = Clock::now();
    bool answered = false;
    std::thread client([&] { answered = static_cast<bool>(Post("token")); });
    // Gives the request time to reach the server and enter its delay before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_server->Stop();
    // answered is a plain bool written by the other thread, so it may be read only after this
    // join.
    client.join();
    EXPECT_TRUE(answered);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));
}

TEST_F(HouseAdServerTest, BytesRouteServesTheAskedSize) {
    auto res = Client().Get("/bytes/200000");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body.size(), 200000u);
}

// Sends raw bytes on a fresh connection and returns the answer's status line.
std::string RawExchange(int port, const std::string& bytes) {
    httplib::Client client("127.0.0.1", port);
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "";
    // Without a receive timeout, a server that never answered would hang the test in recv.
    timeval timeout{10, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    (void)!::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char answer[256] = {};
    const ssize_t n = ::recv(sock, answer, sizeof answer - 1, 0);
    ::close(sock);
    const std::string text(answer, n > 0 ? static_cast<size_t>(n) : 0);
    return text.substr(0, text.find("\r\n"));
}

TEST_F(HouseAdServerTest, ZeroLengthOddAndRefusedRequestsAnswerAndAreLogged) {
    // The five requests of this test are chosen to end in five different statuses, 200, 404, 414,
    // 413 and 400, so that each log line can be found by its status later.
    auto empty = Client().Get("/bytes/0");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 200);
    EXPECT_EQ(empty->body, "");
    // The two escapes decode to the bytes FF and FE, which are not valid UTF-8. The log has to
    // write each as the replacement character, EF BF BD, since JSON text cannot hold them.
    auto odd = Client().Get("/%ff%fe/x");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->status, 404);
    auto longUri = Client().Get(("/" + std::string(20000, 'a')).c_str());
    ASSERT_TRUE(longUri);
    EXPECT_EQ(longUri->status, 414);
    auto huge = Client().Post("/api/v1/token/?access_token=test-key-1234",
                              std::string(200 * 1024, ' '), "application/json");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
    EXPECT_EQ(RawExchange(m_server->Port(), "NONSENSE\r\n\r\n"), "HTTP/1.1 400 Bad Request");

    // The library logs its refusals once the answer is written: wait for the last one.
    const auto until = Clock::now() + std::chrono::seconds(10);
    // Ends as soon as all five lines are there. After ten seconds it gives up, and the size check
    // below reports what is missing.
    while (m_server->RequestLogLines().size() < 5 && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Refusals are logged after their answer, so the order of the lines may differ.
    std::map<int, json> byStatus;
    // Two lines with the same status would fall on one key, so a size of five shows that every
    // status came exactly once.
    for (const json& line : LogLines()) byStatus[line["status"].get<int>()] = line;
    ASSERT_EQ(byStatus.size(), 5u);
    for (int status : {200, 404, 414, 413, 400}) EXPECT_EQ(byStatus.count(status), 1u) << status;
    EXPECT_EQ(byStatus[200]["bytes"], 0);
    EXPECT_EQ(byStatus[404]["path"], "/\xEF\xBF\xBD\xEF\xBF\xBD/x");  // replaced, not thrown
    for (int status : {414, 413, 400}) EXPECT_EQ(byStatus[status]["refused"], true) << status;
    // The server still answers: no worker was left spinning on the empty body.
    auto after = Client().Get("/json/");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST_F(HouseAdServerTest, AJsonRecordOfTheStatedLimitIsAccepted) {
    json record = json::parse(kRecord);
    // The empty field is added before measuring, so base already includes its name and quotes.
    // Each 'p' then adds exactly one byte: with a base of 400, 65136 of them make 65536.
    record["padding"] = "";
    const size_t base = record.dump().size();
    record["padding"] = std::string(64 * 1024 - base, 'p');
    const std::string body = record.dump();
    ASSERT_EQ(body.size(), 64u * 1024u);
    auto accepted = Post("token", kKey, body);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200);
    EXPECT_EQ(m_server->RegisteredRecord("dev-1"), body);
    // The log names a large record by its device id and size instead of copying it.
    const json logged = LogLines().back()["record"];
    EXPECT_EQ(logged, (json{{"device_id", "dev-1"}, {"bytes", 64 * 1024}}));
    // One space more leaves the JSON valid but makes 65537 bytes, so only the size can be the
    // reason for the refusal.
    auto over = Post("token", kKey, body + " ");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 413);
}

TEST(HouseAdServerStart, BusyPortOrMissingKeyFailsWithALogLine) {
    Engine::LogCapture capture;
    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = "k";
    Tools::HouseAdServer first(options);
    ASSERT_TRUE(first.Start());

    // first is still listening on this port until the test ends, so second must fail to bind it.
    options.port = first.Port();
    Tools::HouseAdServer second(options);
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "cannot listen on 127.0.0.1"));

    // Back to a free port, so that the missing key is the only thing that can stop this server.
    options.port = 0;
    options.apiKey.clear();
    Tools::HouseAdServer keyless(options);
    EXPECT_FALSE(keyless.Start());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "no api key"));
}

}  // namespace

namespace {

TEST(HouseAdServerLimits, NoCreativesGivesEmptyDataAndOversizedBodiesAreRefused) {
    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = "k";
    // With nothing to list, "data" still has to be an empty array and not null or absent, so
    // clients can loop over it without a special case.
    options.creatives = 0;
    options.requestLogPath = "/dev/null";
    Tools::HouseAdServer server(options);
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(std::chrono::seconds(10));

    auto empty = client.Post("/api/v1/ad-get/?access_token=k", kRecord, "application/json");
    ASSERT_TRUE(empty);
    const json answer = json::parse(empty->body);
    EXPECT_TRUE(answer["data"].is_array());
    EXPECT_TRUE(answer["data"].empty());
    EXPECT_EQ(client.Get("/media/1/icon.png")->status, 404);

    // 1 MiB, sixteen times the accepted 64 KiB. The refusal must come before the command is
    // counted.
    const std::string huge(1 << 20, ' ');
    auto refused = client.Post("/api/v1/token/?access_token=k", huge, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(server.CommandCount("token"), 0);
}

}  // namespace

namespace {

TEST(HouseAdServerLimits, ManyLargePostsKeepMemoryAndTheLogFileBounded) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sp_house_ad_limits_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = "k";
    options.requestLogPath = (dir / "requests.jsonl").string();
    options.requestLogMaxBytes = 4 * 1024;  // each line is about 210 bytes
    // Both numbers are smaller than the 60 posts below, so the oldest lines and records have to be
    // dropped.
    options.keptLogLines = 20;
    options.keptRecords = 10;
    Tools::HouseAdServer server(options);
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(std::chrono::seconds(10));
    for (int i = 0; i < 60; ++i) {
        json record = json::parse(kRecord);
        record["device_id"] = "dev-" + std::to_string(i);
        // Stays just below the 64 KiB limit, so every post is accepted. The log names such a
        // record only by its id and size, which keeps the lines short.
        record["padding"] = std::string(60 * 1024, 'p');
        auto res = client.Post("/api/v1/token/?access_token=k", record.dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
    }
    EXPECT_EQ(server.RequestLogLines().size(), 20u);
    // Sixty devices register and ten are kept, dev-50 to dev-59, which makes dev-49 the newest one
    // dropped.
    EXPECT_FALSE(server.RegisteredRecord("dev-49").has_value());
    EXPECT_TRUE(server.RegisteredRecord("dev-50").has_value());
    EXPECT_TRUE(server.RegisteredRecord("dev-59").has_value());
    // Stopped first, so that the file sizes no longer change while they are checked.
    server.Stop();
    // At about 210 bytes a line some 19 fit into 4096 bytes, so 60 lines fill the file several
    // times over. The full file is moved to ".1", and more than 3 KiB there shows it was not moved
    // aside early.
    ASSERT_TRUE(std::filesystem::exists(dir / "requests.jsonl.1"));
    EXPECT_LE(std::filesystem::file_size(dir / "requests.jsonl"), 4u * 1024u);
    EXPECT_LE(std::filesystem::file_size(dir / "requests.jsonl.1"), 4u * 1024u);
    EXPECT_GT(std::filesystem::file_size(dir / "requests.jsonl.1"), 3u * 1024u);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A browser page of a listed origin may read the answers; any other page's browser gets no
// CORS header, so it keeps the answers from that page.
TEST(HouseAdServerCors, OnlyListedOriginsGetCorsHeadersAndPreflights) {
    Tools::HouseAdServerOptions options;
    options.port = 0;
    options.apiKey = "k";
    options.requestLogPath = "/dev/null";
    options.corsOrigins = {"http://127.0.0.1:8080"};
    Tools::HouseAdServer server(options);
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(std::chrono::seconds(10));

    struct Case {
        std::string origin;
        bool allowed;
    };
    // The second origin differs from the allowed one only in its port, which is part of an origin,
    // so it has to be refused like a foreign site.
    for (const Case& c : {Case{"http://127.0.0.1:8080", true}, Case{"http://127.0.0.1:9090", false},
                          Case{"https://evil.example", false}}) {
        SCOPED_TRACE(c.origin);
        const httplib::Headers headers = {{"Origin", c.origin}};
        auto get = client.Get("/json/", headers);
        ASSERT_TRUE(get);
        EXPECT_EQ(get->status, 200);
        // get_header_value gives an empty string for a header that is not there, so "" here means
        // that none was sent.
        EXPECT_EQ(get->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");
        auto post =
            client.Post("/api/v1/token/?access_token=k", headers, kRecord, "application/json");
        ASSERT_TRUE(post);
        EXPECT_EQ(post->get_header_value("Access-Control-Allow-Origin"), c.allowed ? c.origin : "");

        // Built by hand to look like a browser's own question before a JSON post. Its path carries
        // no key, so the server has to answer it without asking for one.
        httplib::Request preflight;
        preflight.method = "OPTIONS";
        preflight.path = "/api/v1/token/";
        preflight.headers = {{"Origin", c.origin},
                             {"Access-Control-Request-Method", "POST"},
                             {"Access-Control-Request-Headers", "content-type"}};
        auto answer = client.send(preflight);
        ASSERT_TRUE(answer);
        // 204 lets the browser go on to the real post, and 403 stops it before anything is sent.
        EXPECT_EQ(answer->status, c.allowed ? 204 : 403);
        EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"),
                  c.allowed ? c.origin : "");
        if (c.allowed) {
            EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
        }
    }
    server.Stop();
}

}  // namespace

namespace {

// The log given a device or a pipe (as /dev/null is) writes into it however much is logged:
// moving it aside when "full" would leave a plain file in the device's place.
TEST(RequestLogFile, APathThatIsNotARegularFileIsNeverMovedAside) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sp_request_log_fifo_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A named pipe stands for any path that is not a regular file. Unlike /dev/null it lets the
    // test count the bytes that arrive.
    const auto fifo = dir / "log.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    size_t received = 0;
    // Opening a named pipe waits for the other end, so the reader needs a thread of its own; in
    // one thread, either open would block for good.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        // The last read comes up short and fails, but gcount() still holds its bytes: 10000 arrive
        // as 4096, 4096 and 1808.
        char buffer[4096];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) received += in.gcount();
    });
    {
        // The log lives in this inner block so that its end closes the write side. Only then does
        // the reader see the end of the data, and join() can return.
        Tools::RequestLog log(fifo.string(), 1024, 4);
        ASSERT_TRUE(log.Opened());
        // 99 characters and a newline make 100 bytes a line, 10000 in all, against a limit of
        // 1024, so a regular file would have been moved aside several times.
        for (int i = 0; i < 100; ++i) log.Append(std::string(99, 'x'));
    }
    reader.join();
    // All the bytes came through the pipe, so reaching the limit neither dropped a line nor sent
    // one elsewhere.
    EXPECT_EQ(received, 100u * 100u);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_FALSE(std::filesystem::exists(dir / "log.fifo.1"));
    std::filesystem::remove_all(dir);
}

}  // namespace
