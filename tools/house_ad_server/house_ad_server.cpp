#include "tools/house_ad_server/house_ad_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "tools/house_ad_server/guarded_http_server.h"
#include "tools/house_ad_server/house_ad_answers.h"
#include "tools/house_ad_server/post_request.h"
#include "tools/house_ad_server/request_log.h"
#include "tools/house_ad_server/sample_creative_writer.h"
#include "tools/house_ad_server/secret_redaction.h"

#ifndef SP_HOUSE_AD_MEDIA_DIR
#define SP_HOUSE_AD_MEDIA_DIR ""
#endif
#ifndef SP_HOUSE_AD_MEDIA_SETS
#define SP_HOUSE_AD_MEDIA_SETS 3
#endif

namespace Tools {
namespace {

using nlohmann::json;
using Body = std::shared_ptr<const std::string>;

constexpr const char* kHost = "127.0.0.1";
// The one limit on a request body, whatever its content type.
constexpr size_t kMaxBodyBytes = 64 * 1024;
// The request the current worker thread has logged, so the library's own refusals (which never
// reach a handler) are logged once by the logger hook and handled requests are not logged twice.
thread_local const void* t_recordedRequest = nullptr;
constexpr long long kMaxBlobBytes = 4LL << 30;

// Which kind of route answered, for the fault scope and the log.
enum class RouteKind { Api, Ip, Media, Other };

const char* RouteKindName(RouteKind kind) {
    switch (kind) {
        case RouteKind::Api:
            return "api";
        case RouteKind::Ip:
            return "ip";
        case RouteKind::Media:
            return "media";
        case RouteKind::Other:
            return "other";
    }
    return "other";
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return text;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool FaultHits(const FaultSettings& faults, RouteKind kind, const std::string& command) {
    if (faults.active.empty()) return false;
    if (faults.scope == "all") return true;
    if (faults.scope == RouteKindName(kind)) return true;
    return kind == RouteKind::Api && faults.scope == command;
}

// One answer before faults are applied to it.
struct Answer {
    int status = 200;
    Body body;
    std::string contentType = "application/json";
};

}  // namespace

struct HouseAdServer::Impl {
    HouseAdServerOptions options;
    GuardedHttpServer server;
    std::thread thread;
    std::atomic<int> port{0};
    std::unique_ptr<RequestLog> log;

    mutable std::mutex mutex;  // guards faults, counts, records
    FaultSettings faults;
    std::map<std::string, int> counts;
    std::map<std::string, std::string> records;
    std::deque<std::string> recordOrder;  // device ids, oldest first, to keep `records` bounded

    std::mutex stopMutex;
    std::condition_variable stopCv;
    bool stopping = false;

    std::map<std::string, Body> media;  // file name -> bytes
    Body blobPattern;

    explicit Impl(HouseAdServerOptions o)
        : options(std::move(o)), server(options.limits), faults(options.faults) {}

    std::string RootUrl() const {
        return std::string("http://") + kHost + ":" + std::to_string(port);
    }

    // Sleeps up to ms; false when the server is stopping meanwhile.
    bool Pause(int ms) {
        std::unique_lock lock(stopMutex);
        return !stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    FaultSettings Faults() const {
        std::lock_guard lock(mutex);
        return faults;
    }

    void LoadMedia() {
        const std::string dir = options.mediaDir.empty() ? SP_HOUSE_AD_MEDIA_DIR : options.mediaDir;
        for (int set = 1; set <= SP_HOUSE_AD_MEDIA_SETS; ++set) {
            for (const char* kind : {"icon", "banner", "video"}) {
                const std::string name = SampleMediaFileName(kind, set);
                auto bytes = ReadFile(dir + "/" + name);
                if (!bytes) {
                    Engine::Log::Error("house-ad-server: missing sample medium " + dir + "/" +
                                       name + "; its URLs answer 404");
                    continue;
                }
                media[name] = std::make_shared<const std::string>(std::move(*bytes));
            }
        }
        blobPattern = std::make_shared<const std::string>(64 * 1024, 'x');
    }

    void Record(const httplib::Request& req, RouteKind kind, const std::string& command, int status,
                const std::vector<std::string>& applied, json extra) {
        json line = {{"time", UtcNow()},          {"method", req.method},
                     {"path", req.path},          {"route", RouteKindName(kind)},
                     {"remote", req.remote_addr}, {"status", status},
                     {"faults", applied}};
        if (!command.empty()) line["command"] = command;
        for (auto& [key, value] : extra.items()) line[key] = value;
        RedactStrings(line);
        // Paths and records are outside input: bytes that are not UTF-8 are logged replaced.
        log->Append(line.dump(-1, ' ', false, json::error_handler_t::replace));
        t_recordedRequest = &req;
    }

    // Every text of a log line may come from outside, and a client may have put its key in
    // any of them, escaped or not.
    void RedactStrings(json& value) const {
        if (value.is_string()) {
            value = RedactSecrets(value.get<std::string>(), {options.apiKey});
            return;
        }
        if (value.is_structured()) {
            for (json& item : value) RedactStrings(item);
        }
    }

    // Called by the library after every answer; logs those that no handler logged: requests
    // it refused itself (400 bad request line, 413 body too large, 414 URI too long, ...).
    void LogRefused(const httplib::Request& req, const httplib::Response& res) {
        if (t_recordedRequest == &req) {
            t_recordedRequest = nullptr;
            return;
        }
        json extra = {{"refused", true}};
        // Never the query: it may carry the access key.
        if (req.path.empty() && !req.target.empty()) {
            extra["target"] = req.target.substr(0, std::min<size_t>(req.target.find('?'), 256));
        }
        if (res.status == 413) extra["limit_bytes"] = kMaxBodyBytes;
        Record(req, RouteKind::Other, "", res.status, {}, std::move(extra));
        t_recordedRequest = nullptr;
    }

    // A connection refused because its address holds too many already.
    void LogBusyClient(const std::string& remote) {
        const json line = {{"time", UtcNow()},
                           {"remote", remote},
                           {"status", 429},
                           {"refused", true},
                           {"reason", "too many connections"}};
        log->Append(line.dump(-1, ' ', false, json::error_handler_t::replace));
    }

    void KeepRecord(const std::string& deviceId, const std::string& body) {
        if (records.count(deviceId) == 0) recordOrder.push_back(deviceId);
        records[deviceId] = body;
        while (recordOrder.size() > static_cast<size_t>(std::max(1, options.keptRecords))) {
            records.erase(recordOrder.front());
            recordOrder.pop_front();
        }
    }

    void SetSlowBody(httplib::Response& res, Body body, const std::string& type,
                     const FaultSettings& f) {
        res.set_content_provider(
            body->size(), type,
            [this, body, f](size_t offset, size_t length, httplib::DataSink& sink) {
                const size_t n = std::min(length, f.slowChunkBytes);
                if (!sink.write(body->data() + offset, n)) return false;
                return Pause(f.slowIntervalMs);
            });
    }

    // Sends the first half of the body, then closes the connection.
    void SetDroppedBody(httplib::Response& res, Body body, const std::string& type) {
        res.set_content_provider(body->size(), type,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     const size_t half = body->size() / 2;
                                     if (offset < half)
                                         sink.write(body->data() + offset, half - offset);
                                     return false;
                                 });
    }

    // Applies the active faults to the answer, sends it and records the request.
    void Respond(const httplib::Request& req, httplib::Response& res, RouteKind kind,
                 const std::string& command, Answer answer, json extra = json::object()) {
        const FaultSettings f = Faults();
        const bool hit = FaultHits(f, kind, command);
        auto on = [&](ServerFault fault) { return hit && f.active.count(fault) != 0; };
        std::vector<std::string> applied;
        if (on(ServerFault::Delay)) {
            Pause(f.delayMs);
            applied.push_back("delay");
        }
        if (on(ServerFault::Status)) {
            answer = {f.status, std::make_shared<const std::string>(
                                    ErrorAnswer(f.status, "simulated server error"))};
            applied.push_back("status");
        } else if (on(ServerFault::Code)) {
            answer = Json(200, ErrorAnswer(f.answerCode, "simulated failure code"));
            applied.push_back("code");
        } else if (on(ServerFault::NotJson)) {
            answer = {200,
                      std::make_shared<const std::string>(
                          "<html><body>Service temporarily unavailable</body></html>"),
                      "text/html"};
            applied.push_back("not-json");
        }
        if (on(ServerFault::Truncate)) {
            answer.body = std::make_shared<const std::string>(
                answer.body->substr(0, answer.body->size() / 2));
            applied.push_back("truncate");
        }
        res.status = answer.status;
        if (on(ServerFault::Drop)) {
            SetDroppedBody(res, answer.body, answer.contentType);
            applied.push_back("drop");
        } else if (on(ServerFault::SlowBody)) {
            SetSlowBody(res, answer.body, answer.contentType, f);
            applied.push_back("slow-body");
        } else {
            res.set_content(*answer.body, answer.contentType);
        }
        Record(req, kind, command, answer.status, applied, std::move(extra));
    }

    static Answer Json(int status, std::string body) {
        return {status, std::make_shared<const std::string>(std::move(body))};
    }

    void HandlePost(const httplib::Request& req, httplib::Response& res,
                    const httplib::ContentReader& reader) {
        const std::string command = req.matches[1];
        const auto body = ReadBody(req, res, reader);
        if (!body) return;  // refused while reading; the library answers and LogRefused logs
        const PostCheck check = CheckPost(command, req.target, *body, options.apiKey);
        json extra = json::object();
        if (!check.keyState.empty()) extra["key"] = check.keyState;
        if (check.status != 200) {
            if (check.status == 400) extra["body_bytes"] = check.bodyBytes;
            Respond(req, res, RouteKind::Api, command,
                    Json(check.status, ErrorAnswer(check.status, check.message)), std::move(extra));
            return;
        }
        extra["record"] = json::parse(check.loggedRecord);
        {
            std::lock_guard lock(mutex);
            ++counts[command];
            if (command == "token") KeepRecord(check.deviceId, *body);
        }
        std::string answer = command == "ad-get"
                                 ? AdGetAnswer(RootUrl(), options.creatives, options.adCount)
                                 : CommandOkAnswer(command);
        if (command == "ad-get") answer = SpoilAdGet(std::move(answer), command);
        Respond(req, res, RouteKind::Api, command, Json(200, answer), std::move(extra));
    }

    // The whole body under the one size limit, whatever its content type (the library's own
    // reading would cap form-encoded bodies lower). Empty when the body was refused.
    static std::optional<std::string> ReadBody(const httplib::Request& req, httplib::Response& res,
                                               const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        auto append = [&](const char* data, size_t n) {
            tooLarge = body.size() + n > kMaxBodyBytes;
            if (!tooLarge) body.append(data, n);
            return !tooLarge;
        };
        const bool read =
            req.is_multipart_form_data()
                ? reader([](const httplib::MultipartFormData&) { return true; }, append)
                : reader(append);
        if (read) return body;
        if (tooLarge) res.status = 413;
        if (res.status < 400) res.status = 400;
        return std::nullopt;
    }

    // The ads-info faults change what "ad-get" lists, not how it is sent.
    std::string SpoilAdGet(std::string body, const std::string& command) const {
        const FaultSettings f = Faults();
        if (!FaultHits(f, RouteKind::Api, command)) return body;
        const bool badVideo = f.active.count(ServerFault::BadVideoUrl) != 0;
        const bool hugeCount = f.active.count(ServerFault::HugeAdCount) != 0;
        if (!badVideo && !hugeCount) return body;
        json answer = json::parse(body);
        if (hugeCount) answer["ad_count"] = 99999999999LL;
        if (badVideo) {
            for (json& creative : answer["data"]) creative["video_url"] = "file:///etc/hostname";
        }
        return answer.dump();
    }

    void HandleMedia(const httplib::Request& req, httplib::Response& res) {
        const int id = std::atoi(req.matches[1].str().c_str());
        const std::string file = req.matches[2];
        const std::string kind = file.substr(0, file.find('.'));
        const int set = (id - 1) % SP_HOUSE_AD_MEDIA_SETS + 1;
        const auto found = media.find(SampleMediaFileName(kind, set));
        if (id < 1 || id > options.creatives || found == media.end()) {
            Respond(req, res, RouteKind::Media, "", Json(404, ErrorAnswer(404, "no such medium")));
            return;
        }
        const char* type = kind == "video" ? "video/mp4" : "image/png";
        Respond(req, res, RouteKind::Media, "", {200, found->second, type});
    }

    void HandleBlob(const httplib::Request& req, httplib::Response& res) {
        const long long size = std::atoll(req.matches[1].str().c_str());
        if (size > kMaxBlobBytes) {
            Respond(req, res, RouteKind::Media, "", Json(400, ErrorAnswer(400, "too large")));
            return;
        }
        if (size == 0) {
            // The library reads a provider of length 0 as one without a length, called until it
            // stops: an endless body. Nothing to send is an empty body.
            res.set_content("", "application/octet-stream");
            Record(req, RouteKind::Media, "", 200, {}, {{"bytes", 0}});
            return;
        }
        const Body pattern = blobPattern;
        res.set_content_provider(static_cast<size_t>(size), "application/octet-stream",
                                 [pattern](size_t offset, size_t length, httplib::DataSink& sink) {
                                     const size_t n = std::min(length, pattern->size());
                                     (void)offset;
                                     return sink.write(pattern->data(), n);
                                 });
        Record(req, RouteKind::Media, "", 200, {}, {{"bytes", size}});
    }

    // A browser page of a listed origin may read the answers (CORS); other pages get none of
    // the headers, so their browser keeps the answers from them.
    bool AllowedOrigin(const httplib::Request& req) const {
        return options.corsOrigins.count(req.get_header_value("Origin")) != 0;
    }

    void AllowWebPages() {
        if (options.corsOrigins.empty()) return;
        server.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (!AllowedOrigin(req)) return;
            res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
            res.set_header("Vary", "Origin");
        });
        // The preflight of a post with a JSON body.
        server.Options(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (!AllowedOrigin(req)) {
                res.status = 403;
                return;
            }
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
        });
    }

    void Route() {
        // SO_REUSEADDR only: httplib's default also sets SO_REUSEPORT, which would let a second
        // server share a busy port and split the requests between the two. TCP_NODELAY (taken
        // over by accepted sockets) keeps a small answer written in two pieces from waiting
        // for the client's delayed acknowledgement.
        server.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        });
        server.set_payload_max_length(kMaxBodyBytes);
        server.SetRefusalLogger([this](const std::string& remote) { LogBusyClient(remote); });
        server.set_logger([this](const auto& req, const auto& res) { LogRefused(req, res); });
        AllowWebPages();
        server.Post(R"(/api/v1/([A-Za-z0-9_-]+)/?)",
                    [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { HandlePost(req, res, reader); });
        server.Get("/json/?", [this](const auto& req, auto& res) {
            Respond(
                req, res, RouteKind::Ip, "",
                Json(200, IpLookupAnswer(options.countryCode, options.region, req.remote_addr)));
        });
        server.Get(R"(/media/(\d{1,6})/(icon\.png|banner\.png|video\.mp4))",
                   [this](const auto& req, auto& res) { HandleMedia(req, res); });
        server.Get(R"(/bytes/(\d{1,12}))",
                   [this](const auto& req, auto& res) { HandleBlob(req, res); });
        server.Get(R"(/install/(\d{1,6}))", [this](const auto& req, auto& res) {
            Respond(req, res, RouteKind::Media, "",
                    {200,
                     std::make_shared<const std::string>(
                         InstallPage(std::atoi(req.matches[1].str().c_str()))),
                     "text/html"});
        });
        server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Respond(req, res, RouteKind::Other, "", Json(404, ErrorAnswer(404, "not found")));
        });
        // Bodies sent elsewhere are read (under the same limit) and dropped.
        auto notFound = [this](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
            if (!ReadBody(req, res, reader)) return;
            Respond(req, res, RouteKind::Other, "", Json(404, ErrorAnswer(404, "not found")));
        };
        server.Post(".*", notFound);
        server.Put(".*", notFound);
        server.Patch(".*", notFound);
        server.Delete(".*", notFound);
    }
};

HouseAdServer::HouseAdServer(HouseAdServerOptions options)
    : m_impl(std::make_unique<Impl>(std::move(options))) {}

HouseAdServer::~HouseAdServer() {
    Stop();
}

bool HouseAdServer::Start() {
    Impl& s = *m_impl;
    if (s.thread.joinable() || s.port != 0) return s.thread.joinable();
    if (s.options.apiKey.empty()) {
        Engine::Log::Error("house-ad-server: no api key configured");
        return false;
    }
    s.log = std::make_unique<RequestLog>(s.options.requestLogPath, s.options.requestLogMaxBytes,
                                         static_cast<size_t>(std::max(1, s.options.keptLogLines)));
    if (!s.log->Opened()) {
        Engine::Log::Error("house-ad-server: cannot open the request log " +
                           s.options.requestLogPath);
        return false;
    }
    s.LoadMedia();
    s.Route();
    const int port = s.options.port == 0
                         ? s.server.bind_to_any_port(kHost)
                         : (s.server.bind_to_port(kHost, s.options.port) ? s.options.port : -1);
    if (port <= 0) {
        Engine::Log::Error("house-ad-server: cannot listen on 127.0.0.1:" +
                           std::to_string(s.options.port));
        return false;
    }
    s.port = port;
    {
        std::lock_guard lock(s.stopMutex);
        s.stopping = false;
    }
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // The server ignores stop() until its accept loop runs: wait for it (bounded), so a Stop
    // right after Start cannot leave the thread listening for ever.
    for (int i = 0; i < 5000 && !s.server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HouseAdServer::Stop() {
    Impl& s = *m_impl;
    if (!s.thread.joinable()) return;
    {
        std::lock_guard lock(s.stopMutex);
        s.stopping = true;
    }
    s.stopCv.notify_all();
    s.server.stop();
    s.thread.join();
}

int HouseAdServer::Port() const {
    return m_impl->port;
}

std::string HouseAdServer::RootUrl() const {
    return m_impl->RootUrl();
}

std::string HouseAdServer::ApiBaseUrl() const {
    return RootUrl() + kApiBasePath;
}

void HouseAdServer::SetFaults(const FaultSettings& faults) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults = faults;
}

std::vector<std::string> HouseAdServer::RequestLogLines() const {
    return m_impl->log ? m_impl->log->Lines() : std::vector<std::string>{};
}

int HouseAdServer::CommandCount(const std::string& command) const {
    std::lock_guard lock(m_impl->mutex);
    const auto found = m_impl->counts.find(command);
    return found == m_impl->counts.end() ? 0 : found->second;
}

std::optional<std::string> HouseAdServer::RegisteredRecord(const std::string& deviceId) const {
    std::lock_guard lock(m_impl->mutex);
    const auto found = m_impl->records.find(deviceId);
    if (found == m_impl->records.end()) return std::nullopt;
    return found->second;
}

}  // namespace Tools
