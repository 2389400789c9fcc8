/*
 * Exercises web requests against servers on the loopback interface. A request is created,
 * configured and sent, and then moves on only while the test thread pumps: most tests do that
 * through PumpUntil, while the routine tests leave it to harness frames. The fixture runs one
 * server with small fixed routes and puts back the process-wide timeouts and reachability override
 * after each test; the TLS, size limit and queue tests start servers of their own. Handlers run on
 * server threads, so the counters they share with the tests are atomic.
 */
#include "engine/io/web_request.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/core/log_capture.h"
#include "engine/core/routine.h"
#include "engine/io/network_reachability.h"
#include "engine/media/image.h"
#include "engine/media/texture.h"
#include "local_http_server.h"

using namespace Engine;
using namespace std::chrono_literals;

namespace {

// Pumps like the frame loop does (about 60 times a second) until the condition holds or the
// bound runs out; the bound only keeps a broken build from hanging the suite.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds bound = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the deadline and before pumping, so one that already holds
    // returns true without a pump. Conditions may also record samples, as they run once per round.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        WebRequests::Pump();
        WebRequests::Wait(16);
    }
    return true;
}

bool PumpUntilDone(const WebRequest& request) {
    return PumpUntil([&] { return request.IsDone(); });
}

// A loopback socket that accepts connections into its backlog and never says a word.
class SilentListener {
public:
    SilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the kernel for a free one;
        // getsockname then reads back the port it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        // The port comes back in network byte order and must be converted before it goes into a
        // URL.
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The port number is copied out before the listener's destructor closes the socket, so nothing
// listens there when the caller connects and the connection is refused.
int UnusedPort() {
    SilentListener listener;
    return listener.Port();  // closed again when the listener goes
}

std::string PngBytes() {
    Image image;
    image.width = 3;
    image.height = 2;
    // Four bytes per pixel make 3 * 2 * 4 = 24 bytes. Bytes 0 and 3 are the red and alpha of the
    // first pixel; the rest stay transparent black.
    image.pixels.assign(3 * 2 * 4, 0);
    image.pixels[0] = 255;  // top-left red
    image.pixels[3] = 255;
    const auto png = ImageCodec::EncodePng(image);
    return std::string(png.begin(), png.end());
}

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& server = m_server.Server();
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello shape puzzle", "text/plain");
        });
        server.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            std::string bytes;
            // Makes 256 * 40 = 10240 bytes in which byte i is i % 256. The very first byte is
            // zero, so a body handled as a C string would come out empty.
            for (int i = 0; i < 256 * 40; ++i) bytes.push_back(static_cast<char>(i % 256));
            res.set_content(bytes, "application/octet-stream");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Joins body, X-Test and Content-Type with bars. A header that was not sent adds an
            // empty field, so body "b" without X-Test gives "b||application/json".
            res.set_content(req.body + "|" + req.get_header_value("X-Test") + "|" +
                                req.get_header_value("Content-Type"),
                            "text/plain");
        });
        server.Get("/server-error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            // The body claims 200 while the status is 500, so a client that judged by the body
            // would report the wrong result.
            res.set_content(R"({"code":200})", "application/json");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/text");
        });
        server.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(PngBytes(), "image/png");
        });
        // Sends its body in small pieces, one every few milliseconds.
        server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                kTrickleBytes, "application/octet-stream",
                [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(2ms);
                    // The last piece is cut to what remains, since the provider must not write
                    // more than the announced length. With 64 pieces and 2 ms before each, the
                    // whole body takes at least 128 ms, long enough to observe or interrupt.
                    const std::string piece(std::min<std::size_t>(4096, kTrickleBytes - offset),
                                            'x');
                    // Counted before the write, so a write that fails on a closed connection is
                    // included too.
                    ++m_trickleWrites;
                    return sink.write(piece.data(), piece.size());
                });
        });
        ASSERT_TRUE(m_server.Start());
        m_savedTimeouts = WebRequests::Timeouts();
    }
    void TearDown() override {
        // Timeouts and the override outlive the fixture object, so leaving them changed would
        // affect later tests in the same process. The test body's locals, its requests among them,
        // are already destroyed here.
        WebRequests::SetTimeouts(m_savedTimeouts);
        NetworkReachability::SetOverride(std::nullopt);
        // The trickle handler reaches m_trickleWrites through this, and that member is destroyed
        // before m_server, so the server has to stop here rather than in its destructor.
        m_server.Stop();
    }

    // 4096 * 64 = 262144 bytes, which the handler sends as 64 pieces.
    static constexpr std::size_t kTrickleBytes = 4096 * 64;
    Testing::LocalHttpServer m_server;
    std::atomic<int> m_trickleWrites{0};
    WebTimeouts m_savedTimeouts;
};

}  // namespace

TEST_F(WebRequestTest, GetTextAndBytes) {
    auto text = WebRequest::Get(m_server.Url("/text"));
    auto bytes = WebRequest::Get(m_server.Url("/bytes"));
    // Creating a request does not start it. InProgress is also the result before Send, so that
    // value alone does not show that a transfer is running.
    EXPECT_FALSE(text->IsDone());
    EXPECT_EQ(text->Result(), WebRequestResult::InProgress);
    text->Send();
    bytes->Send();
    ASSERT_TRUE(PumpUntil([&] { return text->IsDone() && bytes->IsDone(); }));

    EXPECT_EQ(text->Result(), WebRequestResult::Success);
    EXPECT_EQ(text->ResponseCode(), 200);
    EXPECT_EQ(text->Text(), "hello shape puzzle");
    EXPECT_TRUE(text->Error().empty());
    ASSERT_EQ(bytes->Result(), WebRequestResult::Success);
    ASSERT_EQ(bytes->Data().size(), 256u * 40u);
    for (std::size_t i = 0; i < bytes->Data().size(); ++i) {
        // The comparison needs unsigned elements: from byte 128 on, a signed char would be
        // negative and differ from i % 256.
        ASSERT_EQ(bytes->Data()[i], i % 256) << "byte " << i;
    }
    EXPECT_EQ(bytes->DownloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, PostSendsRawBodyAndHeaders) {
    // The 3000 trailing spaces show that the body is sent as it is, neither trimmed nor cut short.
    const std::string body = R"({"device_id":"abc","email":"x"})" + std::string(3000, ' ');
    auto post = WebRequest::Post(m_server.Url("/echo"), body);
    post->SetRequestHeader("Content-Type", "application/json");
    post->SetRequestHeader("X-Test", "value 1");
    post->Send();
    ASSERT_TRUE(PumpUntilDone(*post));
    EXPECT_EQ(post->Result(), WebRequestResult::Success);
    EXPECT_EQ(post->Text(), body + "|value 1|application/json");
}

TEST_F(WebRequestTest, MalformedHeadersAreRefused) {
    auto post = WebRequest::Post(m_server.Url("/echo"), "b");
    LogCapture capture;
    // The line break would end this header and start a second one; in the next call the colon
    // would end the name early. Both are refused when set, before anything is sent.
    post->SetRequestHeader("X-Test", "a\r\nX-Injected: yes");
    post->SetRequestHeader("Bad:Name", "v");
    EXPECT_EQ(capture.Count("refused malformed header"), 2u);
    post->Send();
    ASSERT_TRUE(PumpUntilDone(*post));
    // The refused headers are dropped but the request still goes out: the middle field is empty
    // and the default type applies.
    EXPECT_EQ(post->Text(), "b||application/json");
}

TEST_F(WebRequestTest, APostIsJsonUnlessTheCallerSetsAType) {
    struct Case {
        const char* name;  // the header name the caller uses, or null for none
        const char* type;
        const char* sent;
    };
    // The lower-case row shows that the name is matched without regard to case: the caller's type
    // takes the place of the default, and the server sees it as the Content-Type.
    const Case cases[] = {
        {nullptr, nullptr, "application/json"},
        {"Content-Type", "text/plain", "text/plain"},
        {"content-type", "application/octet-stream", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        auto post = WebRequest::Post(m_server.Url("/echo"), "body");
        if (c.name) post->SetRequestHeader(c.name, c.type);
        post->Send();
        ASSERT_TRUE(PumpUntilDone(*post));
        EXPECT_EQ(post->Text(), std::string("body||") + c.sent) << (c.name ? c.name : "none");
    }
}

TEST_F(WebRequestTest, HttpErrorStatusIsProtocolErrorWithBody) {
    auto missing = WebRequest::Get(m_server.Url("/nothing-here"));
    auto failing = WebRequest::Get(m_server.Url("/server-error"));
    missing->Send();
    failing->Send();
    ASSERT_TRUE(PumpUntil([&] { return missing->IsDone() && failing->IsDone(); }));
    EXPECT_EQ(missing->Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(missing->ResponseCode(), 404);
    // For an HTTP error status the error text is the status line, while the body stays readable
    // through Text, as the 500 case below shows.
    EXPECT_EQ(missing->Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(failing->Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(failing->ResponseCode(), 500);
    EXPECT_EQ(failing->Text(), R"({"code":200})");
}

TEST_F(WebRequestTest, RedirectIsFollowed) {
    auto request = WebRequest::Get(m_server.Url("/moved"));
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    // Result and body are those of the final response, not of the redirect itself.
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->Text(), "hello shape puzzle");
}

TEST_F(WebRequestTest, RefusedPortIsConnectionError) {
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/text");
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    // Code 0 means that no HTTP response arrived, which sets this apart from a ProtocolError,
    // where the server did answer.
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_FALSE(request->Error().empty());
}

TEST_F(WebRequestTest, SilentServerEndsAsConnectionErrorWithinTheLowSpeedLimit) {
    // The kernel completes the connection from the backlog, so the 2 s connect limit is met and
    // does not end this request. What ends it is receiving less than 1 byte per second for 1
    // second.
    WebRequests::SetTimeouts({/*connect*/ 2, /*bytes per second*/ 1, /*seconds*/ 1});
    SilentListener silent;
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
    const auto start = std::chrono::steady_clock::now();
    request->Send();
    ASSERT_TRUE(PumpUntilDone(*request));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    // The text tells the low-speed limit apart from a failed connect, which has the same result
    // value.
    EXPECT_NE(request->Error().find("too slow"), std::string::npos) << request->Error();
    // Five seconds leave room for a loaded machine yet stay under the 10 s bound of PumpUntil.
    EXPECT_LT(took, 5s);
}

TEST_F(WebRequestTest, UnsupportedSchemesAndForcedOfflineFailAtOnce) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)"}) {
        auto request = WebRequest::Get(url);
        request->Send();
        // Nothing has pumped yet, so the refusal must have been settled inside Send.
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError) << url;
    }
    // The URL is valid and its server is running, so only the override can make this request fail.
    NetworkReachability::SetOverride(Reachability::NotReachable);
    auto offline = WebRequest::Get(m_server.Url("/text"));
    offline->Send();
    EXPECT_TRUE(offline->IsDone());
    EXPECT_EQ(offline->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(offline->Error(), "No network (offline)");
}

// Whether libcurl is mapped into this process.
bool CurlLoaded() {
    // The kernel lists each file mapped into the process here with its path, so a library opened
    // at run time shows up as well.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libcurl") != std::string::npos) return true;
    }
    return false;
}

// libcurl and the libraries it brings are opened by the first request sent, not at start nor by
// preparing one: a run that sends none (offline, refused URLs) never loads them. (ctest runs
// every case in a process of its own, as this one needs.)
TEST_F(WebRequestTest, CurlIsOpenedByTheFirstRequestSent) {
    EXPECT_FALSE(CurlLoaded()) << "opened at start";
    auto offline = WebRequest::Post(m_server.Url("/echo"), "payload");
    offline->SetRequestHeader("X-Test", "yes");
    // Setting the timeouts to their present values changes nothing; it is here, like the pump and
    // the count below, to show that these calls do not load the library either.
    WebRequests::SetTimeouts(WebRequests::Timeouts());
    WebRequests::Pump();
    EXPECT_EQ(WebRequests::InFlight(), 0);
    NetworkReachability::SetOverride(Reachability::NotReachable);
    offline->Send();
    // The temporary request lives until the end of this statement, which is enough because an
    // unsupported scheme is refused within Send.
    WebRequest::Get("ftp://127.0.0.1/x")->Send();
    EXPECT_FALSE(CurlLoaded()) << "opened without a request on its way";
    // The override must go before the next Send, or that request would be refused as offline and
    // the library would stay unloaded.
    NetworkReachability::SetOverride(std::nullopt);

    auto sent = WebRequest::Post(m_server.Url("/echo"), "payload");
    sent->SetRequestHeader("X-Test", "yes");
    sent->Send();
    // Checked before any pump, so it is Send itself that opens the library.
    EXPECT_TRUE(CurlLoaded());
    ASSERT_TRUE(PumpUntilDone(*sent));
    EXPECT_EQ(sent->Text(), "payload|yes|application/json");
}

TEST_F(WebRequestTest, SeveralInFlightAtOnce) {
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < 6; ++i) {
        // Even indexes fetch the short text and odd ones the slow body, so quick transfers finish
        // while others are still running.
        requests.push_back(WebRequest::Get(m_server.Url(i % 2 == 0 ? "/text" : "/trickle")));
        requests.back()->Send();
    }
    // Requests count from Send on, without a pump in between.
    EXPECT_EQ(WebRequests::InFlight(), 6);
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(requests.begin(), requests.end(),
                           [](const auto& r) { return r->IsDone(); });
    }));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(requests[i]->Result(), WebRequestResult::Success) << i;
        // "hello shape puzzle" is 18 characters long; the odd requests must hold all 262144 bytes,
        // with nothing mixed in from their neighbours.
        EXPECT_EQ(requests[i]->Data().size(), i % 2 == 0 ? 18u : kTrickleBytes) << i;
    }
    // Finished requests leave the count although their objects are still held in the vector.
    EXPECT_EQ(WebRequests::InFlight(), 0);
}

TEST_F(WebRequestTest, ProgressRisesAndReachesOneWhenDone) {
    auto request = WebRequest::Get(m_server.Url("/trickle"));
    request->Send();
    std::vector<float> seen;
    ASSERT_TRUE(PumpUntil([&] {
        // Sampled before the done check, so the last sample is taken in the round that ends the
        // wait.
        seen.push_back(request->DownloadProgress());
        return request->IsDone();
    }));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->DownloadProgress(), 1.0f);
    // Equal neighbours are allowed, as several rounds can pass without new data.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // A value strictly between 0 and 1 needs a known total, which this route announces as its
    // content length.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 1; }));
}

TEST_F(WebRequestTest, DestroyedMidFlightAbortsTheTransfer) {
    auto request = WebRequest::Get(m_server.Url("/trickle"));
    request->Send();
    // Waiting for the first bytes makes sure that the transfer is really under way and that the
    // server is inside its provider.
    ASSERT_TRUE(PumpUntil([&] { return request->DownloadedBytes() > 0; }));
    request.reset();
    // Destruction takes the request out of the count at once, with no pump needed.
    EXPECT_EQ(WebRequests::InFlight(), 0);
    // The server notices the closed connection and stops writing long before the end.
    std::this_thread::sleep_for(100ms);
    const int writes = m_trickleWrites.load();
    std::this_thread::sleep_for(100ms);
    // The first pause lets the server notice the closed connection. An unchanged count after a
    // second, equal pause shows that writing has stopped, and the check below that it stopped
    // before piece 64.
    EXPECT_EQ(m_trickleWrites.load(), writes);
    EXPECT_LT(writes, static_cast<int>(kTrickleBytes / 4096));
    WebRequests::Pump();  // nothing left to touch the destroyed request
}

TEST_F(WebRequestTest, AbortEndsAsConnectionError) {
    auto request = WebRequest::Get(m_server.Url("/trickle"));
    request->Send();
    request->Abort();
    // Abort settles the request without a pump. Unlike destruction, it leaves the object usable,
    // so result and error can still be read.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(WebRequests::InFlight(), 0);
}

TEST_F(WebRequestTest, TextureIsDecodedOrDataProcessingError) {
    auto image = WebRequest::GetTexture(m_server.Url("/image.png"));
    auto notImage = WebRequest::GetTexture(m_server.Url("/text"));
    auto missing = WebRequest::GetTexture(m_server.Url("/missing.png"));
    for (auto* r : {image.get(), notImage.get(), missing.get()}) r->Send();
    ASSERT_TRUE(
        PumpUntil([&] { return image->IsDone() && notImage->IsDone() && missing->IsDone(); }));

    ASSERT_EQ(image->Result(), WebRequestResult::Success) << image->Error();
    const auto texture = image->DownloadedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    // Pixel (0, 0) is the red one set in PngBytes; its byte value 255 reads back as 1.0.
    EXPECT_EQ(texture->GetPixel(0, 0).r, 1.0f);

    EXPECT_EQ(notImage->Result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(notImage->DownloadedTexture(), nullptr);
    // A body that cannot be decoded stays readable as text, so the caller can see what the server
    // sent instead.
    EXPECT_EQ(notImage->Text(), "hello shape puzzle");
    // The 404 decides the result before decoding matters, so this is not a DataProcessingError.
    EXPECT_EQ(missing->Result(), WebRequestResult::ProtocolError);
}

namespace {

// Downloads from a routine, polling once per frame as game code does.
class Downloader : public Cloneable<Downloader> {
public:
    std::string url;
    WebRequest* inFlight = nullptr;  // observed only while the routine runs
    bool finished = false;
    WebRequestResult result = WebRequestResult::InProgress;
    std::string text;
    int framesWaited = 0;

    void Start() override { StartRoutine(Download()); }

private:
    // The routine's own frame holds the request. Destroying the component while the routine is
    // suspended destroys that frame, and the request's destructor then aborts the transfer.
    Routine Download() {
        auto request = WebRequest::Get(url);
        request->Send();
        inFlight = request.get();
        while (!request->IsDone()) {
            // Counts suspensions: a request that was already done after Send would leave this at
            // 0.
            ++framesWaited;
            co_await NextFrame{};
        }
        // Cleared while the request still exists, so the raw pointer does not outlast it.
        inFlight = nullptr;
        result = request->Result();
        // Copied into the component because the request and its body go when the routine ends.
        text = std::string(request->Text());
        // Set last, so whoever sees it true finds result and text filled in.
        finished = true;
    }
};

// Steps engine frames with a little real time between them, so loopback traffic can flow.
bool StepUntil(Harness& harness, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // There is no direct call to WebRequests::Pump here on purpose: the requests finish only
        // if the engine's frame pumps them.
        harness.StepFrame();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace

TEST_F(WebRequestTest, EngineFramesPumpRequestsPolledFromRoutines) {
    Harness harness;
    auto* downloader = GameObject::Create("Downloader")->AddComponent<Downloader>();
    // Set before the first frame is stepped, because the routine reads the URL once when it
    // starts.
    downloader->url = m_server.Url("/text");
    ASSERT_TRUE(StepUntil(harness, [&] { return downloader->finished; }));
    EXPECT_EQ(downloader->result, WebRequestResult::Success);
    EXPECT_EQ(downloader->text, "hello shape puzzle");
    EXPECT_GT(downloader->framesWaited, 0);
}

TEST_F(WebRequestTest, DestroyedOwnerAbortsItsRequest) {
    Harness harness;
    GameObject* owner = GameObject::Create("Owner");
    auto* downloader = owner->AddComponent<Downloader>();
    downloader->url = m_server.Url("/trickle");
    ASSERT_TRUE(StepUntil(harness, [&] {
        // The pointer is null until the routine has sent its request, so it is tested first.
        return downloader->inFlight != nullptr && downloader->inFlight->DownloadedBytes() > 0;
    }));
    Destroy(owner);
    // The destruction is given a frame to be carried out before the count is read. From here on
    // downloader must not be used.
    harness.StepFrame();
    EXPECT_EQ(WebRequests::InFlight(), 0);
    std::this_thread::sleep_for(100ms);
    const int writes = m_trickleWrites.load();
    std::this_thread::sleep_for(100ms);
    // Same proof as for a request destroyed directly: no writes during the second pause, and fewer
    // than 64 in total.
    EXPECT_EQ(m_trickleWrites.load(), writes);
    EXPECT_LT(writes, static_cast<int>(kTrickleBytes / 4096));
    harness.StepFrames(3);  // the pump runs on with nothing of the owner left
}

namespace {

// A self-signed certificate for 127.0.0.1, made in memory: no trusted authority signed it.
struct SelfSignedCertificate {
    // Both pointers are owned here and freed in the destructor. The object has to be declared
    // before the server that uses them, so that it is destroyed after it.
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    SelfSignedCertificate() {
        key = EVP_RSA_gen(2048);
        certificate = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from now for 3600 seconds, so the dates give no ground for refusal.
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        // The first -1 has the length measured from the string, the second appends the entry at
        // the end of the name, and 0 makes it an entry of its own.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as issuer too is what makes the certificate self-signed.
        X509_set_issuer_name(certificate, name);
        // The signature covers the fields above, so signing has to come last.
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

}  // namespace

TEST(WebRequestTls, UntrustedCertificateIsRefusedAsConnectionError) {
    SelfSignedCertificate tls;
    httplib::SSLServer server(tls.certificate, tls.key);
    ASSERT_TRUE(server.is_valid());
    server.Get("/secret", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("should not be read", "text/plain");
    });
    // One request per connection means that no idle connection is kept open when the server is
    // stopped.
    server.set_keep_alive_max_count(1);
    // Binding before the thread starts makes the port known here; listening blocks, so it gets a
    // thread of its own.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    auto request = WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/secret");
    request->Send();
    // The outcome is kept and asserted only after the join. An assertion that failed earlier would
    // return with the thread still joinable, and its destructor would terminate the process.
    const bool done = PumpUntilDone(*request);
    server.stop();
    thread.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    // The connection is refused during the handshake, before any request is sent, so none of the
    // body can show up.
    EXPECT_TRUE(request->Text().empty());
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
}

namespace {

// Serves bodies of a chosen size, announced or not, and counts the handlers running at once.
class SizedBodyServer {
public:
    SizedBodyServer() {
        auto& server = m_server.Server();
        // Enough threads that the client alone decides how many requests run at once.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // A body set as a whole is sent with its length, so the client can learn the size before
        // the first byte of it.
        server.Get(R"(/announced/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'a'), "video/mp4");
        });
        server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider(
                "video/mp4",
                [total, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                    // The end is signalled on the call after the last piece. The captured sent
                    // lives on between calls, which is why the lambda is mutable.
                    if (sent >= total) {
                        sink.done();
                        return true;
                    }
                    // For 300000 bytes this gives four pieces of 65536 and a last one of 37856. No
                    // length is announced, so the client finds out only by counting.
                    const std::string piece(std::min<std::size_t>(64 * 1024, total - sent), 'c');
                    sent += piece.size();
                    return sink.write(piece.data(), piece.size());
                });
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            const int now = ++m_running;
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // seen. After a success seen is still old, so one more round fails, reloads it and
            // ends the loop: with seen 2 and now 3, the first round stores 3 and the second reads
            // 3.
            for (int seen = m_mostAtOnce.load(); now > seen;) {
                m_mostAtOnce.compare_exchange_weak(seen, now);
            }
            // Holding each handler for 20 ms makes simultaneous requests overlap, so the counter
            // can see them.
            std::this_thread::sleep_for(20ms);
            --m_running;
            res.set_content("ok", "text/plain");
        });
        // Fatal assertions cannot be used in a constructor, so the outcome is stored and each test
        // asserts it first.
        started = m_server.Start();
    }
    std::string Url(const std::string& path) const { return m_server.Url(path); }
    int MostAtOnce() const { return m_mostAtOnce.load(); }

    bool started = false;

private:
    Testing::LocalHttpServer m_server;
    std::atomic<int> m_running{0};
    std::atomic<int> m_mostAtOnce{0};
};

struct TempDir {
    TempDir() {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for several folders within one process.
        path = std::filesystem::temp_directory_path() /
               ("sp-web-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
    static inline int counter = 0;
};

}  // namespace

// A body over the cap ends the request as soon as that is known, whether its length was
// announced or not, in memory or streamed to a file; a streamed body that fails leaves no file.
TEST(WebRequestLimits, BodiesOverTheirCapEndTheRequestAndLeaveNoFile) {
    SizedBodyServer server;
    ASSERT_TRUE(server.started);
    TempDir dir;
    struct Case {
        const char* path;
        std::uint64_t cap;
        bool toFile;
        bool succeeds;
    };
    // The cap is inclusive: 100000 bytes under a cap of 100000 succeed. A cap of 0 means no limit,
    // so the last row gets all 300000 bytes.
    const Case cases[] = {
        {"/announced/300000", 100000, false, false}, {"/announced/300000", 100000, true, false},
        {"/chunked/300000", 100000, false, false},   {"/chunked/300000", 100000, true, false},
        {"/announced/100000", 100000, true, true},   {"/chunked/100000", 100000, false, true},
        {"/chunked/300000", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.toFile ? " to a file" : " in memory"));
        // All rows share one file name, so a successful row has to remove its file or the next
        // failing row would find it.
        const std::filesystem::path file = dir.path / "body.part";
        auto request = WebRequest::Get(server.Url(c.path));
        request->SetMaxBytes(c.cap);
        if (c.toFile) request->SetBodyFile(file);
        request->Send();
        ASSERT_TRUE(PumpUntilDone(*request));
        // Reads the size from the path by skipping its prefix: "/announced/" has 11 characters and
        // "/chunked/" has 9.
        const std::uint64_t size =
            std::stoul(std::string(c.path).substr(c.path[1] == 'a' ? 11 : 9));
        if (!c.succeeds) {
            EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
            // The number is fixed in the text because each failing row has a cap of 100000.
            EXPECT_EQ(request->Error(), "Answer too large: over the limit of 100000 bytes");
            // Bytes beyond the cap are not counted as downloaded, even if the piece that crossed
            // it had arrived.
            EXPECT_LE(request->DownloadedBytes(), c.cap);
            EXPECT_FALSE(std::filesystem::exists(file));
            continue;
        }
        EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
        EXPECT_EQ(request->DownloadedBytes(), size);
        if (c.toFile) {
            EXPECT_TRUE(request->Data().empty());  // never held in memory
            EXPECT_EQ(std::filesystem::file_size(file), size);
            std::filesystem::remove(file);
        } else {
            EXPECT_EQ(request->Data().size(), size);
        }
    }
}

TEST(WebRequestLimits, AStreamedBodyIsRemovedWhenTheRequestFailsOrIsAbandoned) {
    SizedBodyServer server;
    ASSERT_TRUE(server.started);
    TempDir dir;
    const std::filesystem::path file = dir.path / "video.part";
    auto missing = WebRequest::Get(server.Url("/nothing-here"));
    missing->SetBodyFile(file);
    missing->Send();
    ASSERT_TRUE(PumpUntilDone(*missing));
    EXPECT_EQ(missing->Result(), WebRequestResult::ProtocolError);
    // The body of an error answer is not kept as if it were the file that was asked for.
    EXPECT_FALSE(std::filesystem::exists(file));

    // Fifty million bytes are enough for the transfer to be still running when the first ones are
    // noticed.
    auto abandoned = WebRequest::Get(server.Url("/chunked/50000000"));
    abandoned->SetBodyFile(file);
    abandoned->Send();
    ASSERT_TRUE(PumpUntil([&] { return abandoned->DownloadedBytes() > 0; }));
    // Shows that the file really was on disk, without which the check after the reset would prove
    // nothing.
    EXPECT_TRUE(std::filesystem::exists(file));
    abandoned.reset();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// However many requests are sent, only a bounded number transfer at once; the others wait
// their turn without a connection, and every one of them completes.
TEST(WebRequestQueue, ManyRequestsTransferAFewAtATimeAndAllComplete) {
    SizedBodyServer server;
    ASSERT_TRUE(server.started);
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < 120; ++i) {
        requests.push_back(WebRequest::Get(server.Url("/slow")));
        requests.back()->Send();
    }
    // Waiting requests count as in flight too, so this number says nothing about how many are
    // transferring.
    EXPECT_EQ(WebRequests::InFlight(), 120);
    // Waiting requests can go at any time without holding the others up.
    for (int i = 100; i < 120; ++i) requests[static_cast<std::size_t>(i)].reset();
    EXPECT_EQ(WebRequests::InFlight(), 100);
    // Only the first 100 entries are examined, because the other pointers are null after the
    // reset.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::all_of(requests.begin(), requests.begin() + 100,
                               [](const auto& r) { return r->IsDone(); });
        },
        30s));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(requests[static_cast<std::size_t>(i)]->Text(), "ok") << i;
    }
    EXPECT_EQ(WebRequests::InFlight(), 0);
    EXPECT_LE(server.MostAtOnce(), WebRequests::kMaxTransfers);
    // At least two at once shows that the limit is not met by simply sending one request after
    // another.
    EXPECT_GE(server.MostAtOnce(), 2);
}
