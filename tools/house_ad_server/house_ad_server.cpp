#include "tools/house_ad_server/house_ad_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "tools/house_ad_server/ad_picker.h"
#include "tools/house_ad_server/ad_recorder.h"
#include "tools/house_ad_server/client_address.h"
#include "tools/house_ad_server/creative_catalog.h"
#include "tools/house_ad_server/geoip_database.h"
#include "tools/house_ad_server/guarded_http_server.h"
#include "tools/house_ad_server/house_ad_answers.h"
#include "tools/house_ad_server/keyed_hash.h"
#include "tools/house_ad_server/post_request.h"
#include "tools/house_ad_server/request_log.h"
#include "tools/house_ad_server/secret_redaction.h"
#include "tools/house_ad_server/stats_report.h"

#ifndef SP_HOUSE_AD_CREATIVES_DIR
#define SP_HOUSE_AD_CREATIVES_DIR ""
#endif

namespace Tools {
namespace {

using nlohmann::json;
using Body = std::shared_ptr<const std::string>;

// The one limit on a request body, whatever its content type.
constexpr size_t kMaxBodyBytes = 64 * 1024;
// The request the current worker thread has logged, so the library's own refusals (which never
// reach a handler) are logged once by the logger hook and handled requests are not logged twice.
thread_local const void* t_recordedRequest = nullptr;
// 4 GiB, or 4294967296 bytes. The LL suffix is needed because the shift would overflow a 32-bit
// int.
constexpr long long kMaxBlobBytes = 4LL << 30;

// Which kind of route answered, for the fault scope and the log.
enum class RouteKind { Api, Ip, Media, Admin, Other };

const char* RouteKindName(RouteKind kind) {
    switch (kind) {
        case RouteKind::Api:
            return "api";
        case RouteKind::Ip:
            return "ip";
        case RouteKind::Media:
            return "media";
        case RouteKind::Admin:
            return "admin";
        case RouteKind::Other:
            return "other";
    }
    return "other";
}

// Formats the time with milliseconds: 1500 ms after the epoch gives 1970-01-01T00:00:01.500Z.
// gmtime_r fills a local struct, which matters because several workers may log at once.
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

// The platform whose install address a caller gets, from the record's "os_system".
std::string PlatformOf(const std::string& osSystem) {
    if (osSystem.find("Android") != std::string::npos) return "android";
    for (const char* apple : {"iOS", "iPhone", "iPad"}) {
        if (osSystem.find(apple) != std::string::npos) return "ios";
    }
    return "web";
}

// "ad-impression", "ad-count" and "ad-click": the posts about one shown creative.
bool IsTracking(const std::string& command) {
    return command != "token" && command != "ad-get";
}

AdEvent EventOf(const std::string& command) {
    if (command == "ad-impression") return AdEvent::Impression;
    if (command == "ad-count") return AdEvent::Count;
    return AdEvent::Click;
}

// What the records may store of a text field from outside: short letters and digits only.
std::string ShortCode(const std::string& text, size_t most) {
    const bool plain =
        !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ' ';
        });
    return plain ? text : "Unknow";
}

std::string CountryCodeOf(const std::string& text) {
    const bool code = text.size() == 2 && std::isupper(static_cast<unsigned char>(text[0])) &&
                      std::isupper(static_cast<unsigned char>(text[1]));
    return code ? text : "Unknow";
}

// The command line's built-in samples stand for as many creatives as it asks for: creative n
// has the media of sample (n - 1) % samples + 1, its own id, title and install path.
CreativeCatalog SampleCreatives(const CreativeCatalog& samples, int wanted) {
    CreativeCatalog out;
    out.refused = samples.refused;
    for (int n = 1; n <= wanted && !samples.creatives.empty(); ++n) {
        Creative c = samples.creatives[static_cast<size_t>(n - 1) % samples.creatives.size()];
        const std::string id = std::to_string(n);
        c.id = n;
        c.title = "Sample Game " + id;
        c.gameStoreId = 1000 + n;
        c.install = {{"default", "/install/" + id}};
        out.creatives.push_back(std::move(c));
    }
    return out;
}

std::unique_ptr<AdStore> MakeStore(const HouseAdServerOptions& o) {
    switch (o.store) {
        case StoreKind::Sqlite:
            return MakeSqliteAdStore(o.storeLocation);
        case StoreKind::Postgresql:
            return MakePostgresAdStore(o.storeLocation);
        case StoreKind::None:
            break;
    }
    return nullptr;
}

// The scope is "all", a route name or a command name: "api" hits each post command, while "ad-get"
// hits that one alone. A scope that fits none of these hits nothing.
bool FaultHits(const FaultSettings& faults, RouteKind kind, const std::string& command) {
    if (faults.active.empty()) return false;
    if (faults.scope == "all") return true;
    if (faults.scope == RouteKindName(kind)) return true;
    return kind == RouteKind::Api && faults.scope == command;
}

// One answer before faults are applied to it.
struct Answer {
    int status = 200;
    // Shared, so a loaded media file is passed on without a copy, and the streaming callbacks can
    // keep the bytes after the handler has returned.
    Body body;
    std::string contentType = "application/json";
};

}  // namespace

struct HouseAdServer::Impl {
    HouseAdServerOptions options;
    GuardedHttpServer server;
    std::thread thread;
    // Stays 0 until a bind succeeds, which Start uses to tell whether this object has been started
    // before.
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

    std::mutex catalogMutex;  // guards the pointer; a catalog itself never changes
    std::shared_ptr<const CreativeCatalog> catalog = std::make_shared<CreativeCatalog>();
    Body blobPattern;
    AdRecorder recorder;
    // None: every caller gets the configured defaults. Guarded by catalogMutex like the catalog.
    std::shared_ptr<const GeoIpDatabase> geoip;
    std::thread retention;
    std::mutex randomMutex;
    std::mt19937_64 random{std::random_device{}()};

    explicit Impl(HouseAdServerOptions o)
        : options(std::move(o)),
          server(options.limits),
          faults(options.faults),
          recorder(MakeStore(options), options.hashSecret, options.retentionDays) {}

    std::string RootUrl() const {
        const std::string host = options.listenAddress.find(':') != std::string::npos
                                     ? "[" + options.listenAddress + "]"
                                     : options.listenAddress;
        return (server.ServesTls() ? "https://" : "http://") + host + ":" + std::to_string(port);
    }

    // Where media and install links point: the configured public URL, else where it listens.
    std::string PublicUrl() const {
        return options.publicUrl.empty() ? RootUrl() : options.publicUrl;
    }

    // Sleeps up to ms; false when the server is stopping meanwhile.
    bool Pause(int ms) {
        std::unique_lock lock(stopMutex);
        // wait_for returns the predicate's value, so a time-out gives true here and a stop gives
        // false. The predicate also handles spurious wake-ups and a stop that came before the
        // wait.
        return !stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    FaultSettings Faults() const {
        std::lock_guard lock(mutex);
        return faults;
    }

    std::shared_ptr<const CreativeCatalog> Catalog() {
        std::lock_guard lock(catalogMutex);
        return catalog;
    }

    // Reads the creatives folder and swaps the new set in; requests in flight keep theirs.
    size_t LoadCreatives(bool announce) {
        const std::string dir =
            options.creativesDir.empty() ? SP_HOUSE_AD_CREATIVES_DIR : options.creativesDir;
        auto loaded = std::make_shared<CreativeCatalog>(LoadCreativeCatalog(dir));
        if (options.creativesDir.empty()) *loaded = SampleCreatives(*loaded, options.creatives);
        for (const std::string& line : loaded->refused) {
            Engine::Log::Error("house-ad-server: " + line + "; not served");
        }
        // The first line of the program's output is its address, so only reloads say this.
        if (announce) {
            Engine::Log::Info("house-ad-server: serving " +
                              std::to_string(loaded->creatives.size()) + " creatives from " + dir);
        }
        const size_t served = loaded->creatives.size();
        std::lock_guard lock(catalogMutex);
        catalog = std::move(loaded);
        return served;
    }

    std::shared_ptr<const GeoIpDatabase> GeoIp() {
        std::lock_guard lock(catalogMutex);
        return geoip;
    }

    // Opens the configured GeoIP file and swaps it in; a file that cannot be read leaves the
    // one in use (if any) in place. False, with an error line, when it cannot be read.
    bool LoadGeoIp() {
        if (options.geoipDatabase.empty()) return true;
        std::string error;
        std::shared_ptr<const GeoIpDatabase> opened =
            GeoIpDatabase::Open(options.geoipDatabase, error);
        if (!opened) {
            Engine::Log::Error("house-ad-server: GeoIP database " + options.geoipDatabase + " " +
                               error);
            return false;
        }
        std::lock_guard lock(catalogMutex);
        geoip = std::move(opened);
        return true;
    }

    std::vector<const Creative*> Pick(const CreativeCatalog& from, const std::string& country) {
        std::lock_guard lock(randomMutex);
        return PickCreatives(from, country, options.creatives, random);
    }

    // Removes expired counts at start and then every hour, until the server stops.
    void KeepRetention() {
        do {
            recorder.RemoveExpired(UtcDay(std::chrono::system_clock::now()));
        } while (Pause(3600 * 1000));
    }

    std::string Today() const { return UtcDay(std::chrono::system_clock::now()); }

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
            const std::string text = value.get<std::string>();
            value = RedactSecrets(text, KeysIn(text));
            return;
        }
        if (value.is_structured()) {
            for (json& item : value) RedactStrings(item);
        }
    }

    // The keys the text holds. The server knows most keys only by their hashes, so each word
    // of the text (as sent and decoded) is hashed and compared.
    std::vector<std::string> KeysIn(const std::string& text) const {
        std::vector<std::string> keys = {options.apiKey};
        std::string level = text;
        for (int decoded = 0; decoded < 4; ++decoded) {
            size_t start = 0;
            while (start < level.size()) {
                const size_t end = std::min(level.find_first_of("/?&=#;, ", start), level.size());
                const std::string word = level.substr(start, end - start);
                if (word.size() >= 6 && IsKnownKeyHash(Sha256Hex(word))) keys.push_back(word);
                start = end + 1;
            }
            const std::string next = PercentDecode(level);
            if (next == level) break;
            level = next;
        }
        return keys;
    }

    bool IsKnownKeyHash(const std::string& hash) const {
        if (!options.adminKeySha256.empty() && SameSecret(hash, options.adminKeySha256)) {
            return true;
        }
        return std::any_of(options.games.begin(), options.games.end(),
                           [&](const GameKey& g) { return SameSecret(hash, g.keySha256); });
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
        // The caller must hold the mutex. A device that registers again keeps its place in the
        // order, so age counts from its first record, not from its latest.
        if (records.count(deviceId) == 0) recordOrder.push_back(deviceId);
        records[deviceId] = body;
        // At least one record is kept, whatever the option says, so the one just stored survives.
        // With a limit of 2, devices A, B and C leave B and C.
        while (recordOrder.size() > static_cast<size_t>(std::max(1, options.keptRecords))) {
            records.erase(recordOrder.front());
            recordOrder.pop_front();
        }
    }

    void SetSlowBody(httplib::Response& res, Body body, const std::string& type,
                     const FaultSettings& f) {
        // The library calls this repeatedly with the next offset until the declared size is sent.
        // With 100 bytes and chunks of 40 it writes 40, 40 and 20, pausing after each. Body and
        // settings are captured by value because the handler has returned by then.
        res.set_content_provider(
            body->size(), type,
            [this, body, f](size_t offset, size_t length, httplib::DataSink& sink) {
                const size_t n = std::min(length, f.slowChunkBytes);
                if (!sink.write(body->data() + offset, n)) return false;
                // False while stopping, which ends the transfer, so Stop need not wait for the
                // rest of a slow body.
                return Pause(f.slowIntervalMs);
            });
    }

    // Sends the first half of the body, then closes the connection.
    void SetDroppedBody(httplib::Response& res, Body body, const std::string& type) {
        res.set_content_provider(body->size(), type,
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The declared length is still the full size, so the client
                                     // can notice the missing part. The half is rounded down: 101
                                     // bytes send 50.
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
        if (on(ServerFault::Oversized) && answer.body->size() < f.oversizeBytes) {
            std::string padded = *answer.body;
            padded.resize(f.oversizeBytes, ' ');
            answer.body = std::make_shared<const std::string>(std::move(padded));
            applied.push_back("oversized");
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
        const PostCheck check = CheckPost(command, req.target, *body, options.games);
        json extra = json::object();
        if (!check.keyState.empty()) extra["key"] = check.keyState;
        if (check.status != 200) {
            if (check.status == 400) extra["body_bytes"] = check.bodyBytes;
            Respond(req, res, RouteKind::Api, command,
                    Json(check.status, ErrorAnswer(check.status, check.message)), std::move(extra));
            return;
        }
        extra["record"] = json::parse(check.loggedRecord);
        extra["game"] = check.game;
        const auto from = Catalog();
        const auto listed =
            command == "ad-get" ? Pick(*from, check.countryCode) : std::vector<const Creative*>{};
        const int creative = CountedCreative(command, check, *from);
        if (IsTracking(command)) {
            extra["creative"] = creative;
            if (creative != check.adId || check.badAdId) extra["unknown_ad_id"] = true;
        }
        // Acknowledged means stored: a post the database did not take is answered 503.
        if (!Store(command, check, listed, creative)) {
            Respond(req, res, RouteKind::Api, command,
                    Json(503, ErrorAnswer(503, "database unavailable")), std::move(extra));
            return;
        }
        {
            std::lock_guard lock(mutex);
            ++counts[command];
            if (command == "token" && options.keptRecords > 0) KeepRecord(check.deviceId, *body);
        }
        std::string answer =
            command == "ad-get"
                ? AdGetAnswer(listed, PublicUrl(), PlatformOf(check.osSystem), options.adCount)
                : CommandOkAnswer(command);
        if (command == "ad-get") answer = SpoilAdGet(std::move(answer), command);
        Respond(req, res, RouteKind::Api, command, Json(200, answer), std::move(extra));
    }

    // The creative a tracking post is counted on: the one it names when it is served here (a
    // game without the parameter, or its default creative, names none), else creative 0.
    static int CountedCreative(const std::string& command, const PostCheck& check,
                               const CreativeCatalog& from) {
        if (!IsTracking(command) || check.adId == 0) return 0;
        return from.Find(check.adId) != nullptr ? check.adId : 0;
    }

    bool Store(const std::string& command, const PostCheck& check,
               const std::vector<const Creative*>& listed, int creative) {
        const std::string country = CountryCodeOf(check.countryCode);
        const std::string day = Today();
        if (command == "token") {
            return recorder.RecordUser(check.game, check.deviceId, check.fbToken, country,
                                       ShortCode(check.regionCode, 8),
                                       ShortCode(check.deviceType, 32), day);
        }
        if (command == "ad-get") {
            std::vector<int> ids;
            for (const Creative* c : listed) ids.push_back(c->id);
            return recorder.RecordEvents(check.game, ids, country, AdEvent::Served, day);
        }
        return recorder.RecordEvents(check.game, {creative}, country, EventOf(command), day);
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
        // Too large for a 32-bit integer, whose unsigned maximum is 4294967295, so a client has to
        // cope with a count out of that range.
        if (hugeCount) answer["ad_count"] = 99999999999LL;
        if (badVideo) {
            for (json& creative : answer["data"]) creative["video_url"] = "file:///etc/hostname";
        }
        return answer.dump();
    }

    // The caller's country and region: from the GeoIP database for the client's address (behind
    // a trusted proxy, the one it forwards), else the configured defaults, saying so in the log.
    void HandleIpLookup(const httplib::Request& req, httplib::Response& res) {
        std::string forwarded;
        const size_t headers = req.get_header_value_count("X-Forwarded-For");
        for (size_t i = 0; i < headers; ++i) {
            forwarded +=
                (forwarded.empty() ? "" : ",") + req.get_header_value("X-Forwarded-For", i);
        }
        const std::string client =
            ClientAddress(req.remote_addr, forwarded, options.trustedProxies);
        json extra = json::object();
        if (client != req.remote_addr) extra["client"] = client;
        GeoPlace place{.countryCode = options.countryCode, .region = options.region};
        if (const auto database = GeoIp()) {
            const GeoLookup found = database->Find(client);
            if (found.outcome == GeoLookup::Outcome::Found) place = found.place;
            extra["geoip"] = found.outcome == GeoLookup::Outcome::Found ? "found"
                             : found.outcome == GeoLookup::Outcome::NotFound
                                 ? "not in the database, answered the default"
                                 : "lookup failed (" + found.error + "), answered the default";
        }
        Respond(req, res, RouteKind::Ip, "", Json(200, IpLookupAnswer(place, client)),
                std::move(extra));
    }

    void HandleMedia(const httplib::Request& req, httplib::Response& res) {
        const int id = std::atoi(req.matches[1].str().c_str());
        const std::string file = req.matches[2];
        const auto from = Catalog();
        const Creative* creative = from->Find(id);
        if (creative == nullptr) {
            Respond(req, res, RouteKind::Media, "", Json(404, ErrorAnswer(404, "no such medium")));
            return;
        }
        const bool video = file == "video.mp4";
        const Body bytes = video                ? creative->video
                           : file == "icon.png" ? creative->icon
                                                : creative->banner;
        Respond(req, res, RouteKind::Media, "", {200, bytes, video ? "video/mp4" : "image/png"});
    }

    // The admin endpoint: the stored statistics as JSON, behind its own key (a bearer token,
    // never in the URL, so it stays out of logs and proxies' access lines).
    void HandleStats(const httplib::Request& req, httplib::Response& res) {
        if (options.adminKeySha256.empty()) {
            Respond(req, res, RouteKind::Other, "", Json(404, ErrorAnswer(404, "not found")));
            return;
        }
        const std::string authorization = req.get_header_value("Authorization");
        const std::string bearer = "Bearer ";
        const bool keyOk =
            authorization.rfind(bearer, 0) == 0 &&
            SameSecret(Sha256Hex(authorization.substr(bearer.size())), options.adminKeySha256);
        if (!keyOk) {
            Respond(req, res, RouteKind::Admin, "",
                    Json(401, ErrorAnswer(401, "invalid admin key")),
                    {{"key", authorization.empty() ? "missing" : "wrong"}});
            return;
        }
        const std::string since = req.get_param_value("since");
        if (!since.empty() && !IsDay(since)) {
            Respond(req, res, RouteKind::Admin, "",
                    Json(400, ErrorAnswer(400, "since must be a day like 2027-01-31")));
            return;
        }
        const auto totals = recorder.Totals(req.get_param_value("game"), since);
        if (!totals) {
            Respond(req, res, RouteKind::Admin, "",
                    Json(503, ErrorAnswer(503, recorder.HasStore() ? "database unavailable"
                                                                   : "no database configured")));
            return;
        }
        Respond(req, res, RouteKind::Admin, "", Json(200, StatsJson(*totals)), {{"key", "ok"}});
    }

    bool OriginAllowed(const httplib::Request& req) const {
        const std::string origin = req.get_header_value("Origin");
        return !origin.empty() && req.path.rfind("/admin/", 0) != 0 &&
               options.corsOrigins.count(origin) != 0;
    }

    // Browser pages of the configured origins (the web build) may read the answers.
    void AllowOrigin(const httplib::Request& req, httplib::Response& res) const {
        if (!OriginAllowed(req)) return;
        res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
        res.set_header("Vary", "Origin");
    }

    // A browser asks before a JSON post from another origin; only configured origins hear yes.
    void HandlePreflight(const httplib::Request& req, httplib::Response& res) {
        const bool allowed = OriginAllowed(req);
        if (allowed) {
            res.set_header("Access-Control-Allow-Methods", "GET, POST");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
        }
        res.status = allowed ? 204 : 403;
        Record(req, RouteKind::Other, "", res.status, {}, {{"preflight", allowed}});
    }

    // Answers without going through Respond, so no faults apply to this route, although it is
    // logged as media. At most 12 digits reach it, which fit a long long.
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
                                     // Each byte of the pattern is the same, so a chunk can start
                                     // at its beginning whatever the offset. A size of 100000 is
                                     // sent as 65536 and then 34464 bytes.
                                     const size_t n = std::min(length, pattern->size());
                                     (void)offset;
                                     return sink.write(pattern->data(), n);
                                 });
        Record(req, RouteKind::Media, "", 200, {}, {{"bytes", size}});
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
        server.Post(R"(/api/v1/([A-Za-z0-9_-]+)/?)",
                    [this](const httplib::Request& req, httplib::Response& res,
                           const httplib::ContentReader& reader) { HandlePost(req, res, reader); });
        server.Get("/json/?", [this](const auto& req, auto& res) { HandleIpLookup(req, res); });
        server.Get(R"(/media/(\d{1,6})/(icon\.png|banner\.png|video\.mp4))",
                   [this](const auto& req, auto& res) { HandleMedia(req, res); });
        server.Get(R"(/bytes/(\d{1,12}))",
                   [this](const auto& req, auto& res) { HandleBlob(req, res); });
        server.Get(R"(/install/(\d{1,6}))", [this](const auto& req, auto& res) {
            const auto from = Catalog();
            const Creative* creative = from->Find(std::atoi(req.matches[1].str().c_str()));
            if (creative == nullptr) {
                Respond(req, res, RouteKind::Media, "",
                        Json(404, ErrorAnswer(404, "no such creative")));
                return;
            }
            Respond(req, res, RouteKind::Media, "",
                    {200, std::make_shared<const std::string>(InstallPage(creative->title)),
                     "text/html; charset=utf-8"});
        });
        server.Get("/admin/stats", [this](const auto& req, auto& res) { HandleStats(req, res); });
        server.Options(".*", [this](const auto& req, auto& res) { HandlePreflight(req, res); });
        server.set_post_routing_handler(
            [this](const auto& req, auto& res) { AllowOrigin(req, res); });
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
    // The thread must be joined before the members go, since destroying a joinable std::thread
    // ends the program.
    Stop();
}

bool HouseAdServer::Start() {
    Impl& s = *m_impl;
    if (s.thread.joinable() || s.port != 0) return s.thread.joinable();
    if (s.options.games.empty() && !s.options.apiKey.empty()) {
        s.options.games.push_back({"default", Sha256Hex(s.options.apiKey)});
    }
    if (s.options.games.empty()) {
        Engine::Log::Error("house-ad-server: no api key configured");
        return false;
    }
    if (!s.options.tls.certificateFile.empty()) {
        std::string error;
        if (!s.server.UseTls(s.options.tls, error)) {
            Engine::Log::Error("house-ad-server: TLS: " + error);
            return false;
        }
    }
    s.log = std::make_unique<RequestLog>(s.options.requestLogPath, s.options.requestLogMaxBytes,
                                         static_cast<size_t>(std::max(1, s.options.keptLogLines)));
    if (!s.log->Opened()) {
        Engine::Log::Error("house-ad-server: cannot open the request log " +
                           s.options.requestLogPath);
        return false;
    }
    if (const auto error = s.recorder.Open()) {
        Engine::Log::Error("house-ad-server: database: " + *error);
        return false;
    }
    if (!s.LoadGeoIp()) return false;
    s.LoadCreatives(false);
    s.blobPattern = std::make_shared<const std::string>(64 * 1024, 'x');
    s.Route();
    const std::string& host = s.options.listenAddress;
    const int port = s.options.port == 0
                         ? s.server.bind_to_any_port(host)
                         : (s.server.bind_to_port(host, s.options.port) ? s.options.port : -1);
    if (port <= 0) {
        Engine::Log::Error("house-ad-server: cannot listen on " + host + ":" +
                           std::to_string(s.options.port));
        return false;
    }
    s.server.WidenListenBacklog();
    s.port = port;
    {
        std::lock_guard lock(s.stopMutex);
        s.stopping = false;
    }
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    if (s.recorder.HasStore()) s.retention = std::thread([&s] { s.KeepRetention(); });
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
    if (s.retention.joinable()) s.retention.join();
}

std::string HouseAdServer::AdGetAnswerFor(const std::string& countryCode,
                                          const std::string& osSystem) {
    Impl& s = *m_impl;
    const auto from = s.Catalog();
    return AdGetAnswer(s.Pick(*from, countryCode), s.PublicUrl(), PlatformOf(osSystem),
                       s.options.adCount);
}

size_t HouseAdServer::ReloadCreatives() {
    return m_impl->LoadCreatives(true);
}

bool HouseAdServer::ReloadGeoIp() {
    return m_impl->LoadGeoIp();
}

std::string HouseAdServer::GeoIpDescription() const {
    const auto database = m_impl->GeoIp();
    return database ? database->Description() : "";
}

std::string HouseAdServer::PublicUrl() const {
    return m_impl->PublicUrl();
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
    // Applies to requests that read the settings from now on; those already in Respond keep their
    // own copy.
    std::lock_guard lock(m_impl->mutex);
    m_impl->faults = faults;
}

std::vector<std::string> HouseAdServer::RequestLogLines() const {
    // The log exists only once Start has created it, so before that the list is empty.
    return m_impl->log ? m_impl->log->Lines() : std::vector<std::string>{};
}

int HouseAdServer::CommandCount(const std::string& command) const {
    std::lock_guard lock(m_impl->mutex);
    // Uses find because operator[] would add an entry for each name asked about, and cannot be
    // used in a const method.
    const auto found = m_impl->counts.find(command);
    return found == m_impl->counts.end() ? 0 : found->second;
}

std::optional<std::string> HouseAdServer::RegisteredRecord(const std::string& deviceId) const {
    std::lock_guard lock(m_impl->mutex);
    const auto found = m_impl->records.find(deviceId);
    // Also the result for a device whose record KeepRecord has since dropped. Otherwise a copy is
    // returned, which later posts do not change.
    if (found == m_impl->records.end()) return std::nullopt;
    return found->second;
}

}  // namespace Tools
