// The local ad server against hostile clients: connections held open by dripping headers, keys
// hidden in paths, bodies over the limit in every content type, requests hidden after one the
// server could not read.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tools/house_ad_server/house_ad_server.h"
#include "tools/house_ad_server/secret_redaction.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kHostileKey = "hostile-key-5678";
const std::string kHostileRecord = R"({"device_id":"dev-h","fb_token":"t"})";

class HouseAdServerHostileTest : public ::testing::Test {
protected:
    void StartServer(Tools::ConnectionLimits limits = {}) {
        m_dir = std::filesystem::temp_directory_path() /
                ("sp_house_ad_hostile_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        Tools::HouseAdServerOptions options;
        options.port = 0;
        options.apiKey = kHostileKey;
        options.requestLogPath = (m_dir / "requests.jsonl").string();
        options.limits = limits;
        m_server = std::make_unique<Tools::HouseAdServer>(options);
        ASSERT_TRUE(m_server->Start());
    }

    void TearDown() override {
        if (m_server) m_server->Stop();
        std::filesystem::remove_all(m_dir);
    }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", m_server->Port());
        client.set_read_timeout(std::chrono::seconds(5));
        client.set_connection_timeout(std::chrono::seconds(5));
        return client;
    }

    std::string LogFileText() const {
        std::ifstream file(m_dir / "requests.jsonl");
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_dir;
    std::unique_ptr<Tools::HouseAdServer> m_server;
};

// A connection from the given loopback address; -1 when it cannot connect.
int ConnectFrom(const char* source, int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// Whether the server has closed the connection (or answered and closed); a quick look only.
bool ServerClosed(int sock) {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

TEST_F(HouseAdServerHostileTest, HeldConnectionsDrippingHeadersNeitherStarveOthersNorLast) {
    Tools::ConnectionLimits limits;
    limits.headerTimeoutMs = 1000;
    limits.maxConnectionsPerClient = 8;
    StartServer(limits);
    const int port = m_server->Port();

    // 50 connections from another loopback address send a request line, then a header byte
    // now and then, never ending the headers.
    std::vector<int> held;
    for (int i = 0; i < 50; ++i) {
        const int sock = ConnectFrom("127.0.0.2", port);
        ASSERT_GE(sock, 0);
        const std::string start = "POST /api/v1/token/?access_token=x HTTP/1.1\r\nHost: a\r\n";
        (void)!::send(sock, start.data(), start.size(), MSG_NOSIGNAL);
        held.push_back(sock);
    }
    std::atomic<bool> dripping = true;
    std::thread dripper([&] {
        while (dripping) {
            for (int sock : held) (void)!::send(sock, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Everyone else is still answered while they drip.
    const std::string path = std::string("/api/v1/token/?access_token=") + kHostileKey;
    for (int i = 0; i < 10; ++i) {
        auto res = Client().Post(path, kHostileRecord, "application/json");
        ASSERT_TRUE(res) << "request " << i
                         << " got no answer: " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // By now (past the header deadline) no dripping connection is still open.
    const auto until = Clock::now() + std::chrono::seconds(10);
    size_t closed = 0;
    while (Clock::now() < until) {
        closed = 0;
        for (int sock : held) closed += ServerClosed(sock) ? 1 : 0;
        if (closed == held.size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    dripping = false;
    dripper.join();
    for (int sock : held) ::close(sock);
    EXPECT_EQ(closed, held.size());
    const std::string log = LogFileText();
    EXPECT_NE(log.find(R"("reason":"too many connections")"), std::string::npos);
    EXPECT_NE(log.find(R"("remote":"127.0.0.2")"), std::string::npos);
}

TEST_F(HouseAdServerHostileTest, TheKeyNeverReachesTheLogHoweverThePathCarriesIt) {
    StartServer();
    const std::string key = kHostileKey;
    const std::string paths[] = {
        "/api/v1/ad-get/%3Faccess_token=" + key,
        "/api/v1/ad-get/%253Faccess_token%253D" + key,
        "/api/v1/ad-get/%3Faccess%5Ftoken%3D" + key,
        "/api/v1/" + key + "/",
        "/media/" + key,
        "/%68ostile-key-5678/x",  // the key with one letter escaped
        "/json/?access_token=" + key,
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Client().Post(path, kHostileRecord, "application/json"));
        ASSERT_TRUE(Client().Get(path));
    }
    // A refused request (URI too long) logs its target.
    ASSERT_TRUE(Client().Get("/" + key + std::string(20000, 'a')));
    m_server->Stop();
    const std::string log = LogFileText();
    EXPECT_EQ(log.find(key), std::string::npos) << log;
    EXPECT_NE(log.find("****"), std::string::npos);
    for (const std::string& line : m_server->RequestLogLines()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

TEST(SecretRedaction, MasksSecretsAndTokenValuesAtAnyLevelOfEscaping) {
    struct Case {
        std::string text;
        std::string logged;
    };
    const std::vector<std::string> secrets = {"s3cret", "k%2By"};
    const Case cases[] = {
        {"/api/v1/ad-get/", "/api/v1/ad-get/"},
        {"/media/%41/x", "/media/%41/x"},  // nothing to hide: kept as sent
        {"/a/s3cret/b", "/a/****/b"},
        {"/ad-get/%3Faccess_token=abc&x=1", "/ad-get/?access_token=****&x=1"},
        {"/ad-get/%253FACCESS_TOKEN%253Dabc", "/ad-get/?ACCESS_TOKEN=****"},
        {"/x/%73%33cret", "/x/****"},
        {"/x/k%2By", "/x/****"},
        {"/x/k+y", "/x/****"},  // the secret's decoded form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tools::RedactSecrets(c.text, secrets), c.logged) << c.text;
    }
}

TEST_F(HouseAdServerHostileTest, OneBodyLimitHoldsForEveryContentType) {
    StartServer();
    const std::string path = std::string("/api/v1/token/?access_token=") + kHostileKey;
    const size_t limit = 64 * 1024;
    struct Case {
        const char* type;
        size_t bytes;
        int status;
    };
    // A body of the limit is read (and refused as no user record), one byte more is 413.
    const Case cases[] = {
        {"application/x-www-form-urlencoded", 20 * 1024, 400},
        {"application/x-www-form-urlencoded", limit, 400},
        {"application/x-www-form-urlencoded", limit + 1, 413},
        {"text/plain", limit, 400},
        {"text/plain", limit + 1, 413},
        {"multipart/form-data; boundary=xyz", limit + 1, 413},
        {"application/json", limit + 1, 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.bytes));
        auto res = Client().Post(path, std::string(c.bytes, 'a'), c.type);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        auto elsewhere = Client().Post("/elsewhere", std::string(c.bytes, 'a'), c.type);
        ASSERT_TRUE(elsewhere);
        EXPECT_EQ(elsewhere->status, c.status == 413 ? 413 : 404);
    }
    // A chunked body has no length to check up front: it is cut off at the limit as it comes,
    // so the sender, still sending, may see the connection close before it reads the 413.
    auto chunked = Client().Post(
        path,
        [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 200 * 1024) {
                sink.done();
                return true;
            }
            const std::string piece(4096, 'c');
            return sink.write(piece.data(), piece.size());
        },
        "application/json");
    EXPECT_TRUE(!chunked || chunked->status == 413) << chunked->status;
    EXPECT_EQ(m_server->CommandCount("token"), 0);
}

// Everything the server sends on the connection until it closes it (at most 10 s).
std::string AnswersUntilClosed(int sock) {
    timeval limit{10, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answers;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) return n == 0 ? answers : answers + "<no close>";
        answers.append(buffer, static_cast<size_t>(n));
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(HouseAdServerHostileTest, BytesAfterARequestItCouldNotReadAreNeverAnsweredAsARequest) {
    StartServer();
    const std::string hidden = "GET /json/?hidden HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::string length = std::to_string(hidden.size());
    const std::string post = std::string("POST /api/v1/token/?access_token=") + kHostileKey +
                             " HTTP/1.1\r\nHost: a\r\nContent-Type: application/json\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* status;
    };
    const Case cases[] = {
        {"a bad request line", "NOT A REQUEST\r\n\r\n" + hidden, "400"},
        {"a URI too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n" + hidden, "414"},
        {"a bad range, the request in its body",
         "GET /json/ HTTP/1.1\r\nRange: bytes=zz\r\nContent-Length: " + length + "\r\n\r\n" +
             hidden,
         "416"},
        {"a badly framed chunked body",
         "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + hidden, "400"},
        {"a body over the limit, the request at its end",
         post + "Content-Length: " + std::to_string(70000 + hidden.size()) + "\r\n\r\n" +
             std::string(70000, 'a') + hidden,
         "413"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int sock = ConnectFrom("127.0.0.1", m_server->Port());
        ASSERT_GE(sock, 0);
        (void)!::send(sock, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
        const std::string answers = AnswersUntilClosed(sock);
        ::close(sock);
        EXPECT_EQ(answers.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << answers;
        EXPECT_EQ(Count(answers, "HTTP/1.1 "), 1u) << answers;
        EXPECT_NE(answers.find("Connection: close\r\n"), std::string::npos) << answers;
    }
    // Requests that read whole still share a connection.
    const int sock = ConnectFrom("127.0.0.1", m_server->Port());
    ASSERT_GE(sock, 0);
    const std::string two = "GET /nothing HTTP/1.1\r\nHost: a\r\n\r\n" + hidden;
    (void)!::send(sock, two.data(), two.size(), MSG_NOSIGNAL);
    ::shutdown(sock, SHUT_WR);
    const std::string answers = AnswersUntilClosed(sock);
    ::close(sock);
    EXPECT_EQ(Count(answers, "HTTP/1.1 404"), 1u) << answers;
    EXPECT_EQ(Count(answers, "HTTP/1.1 200"), 1u) << answers;
}

}  // namespace
