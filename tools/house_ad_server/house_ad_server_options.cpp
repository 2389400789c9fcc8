#include "tools/house_ad_server/house_ad_server_options.h"

#include "tools/house_ad_server/hash_secret.h"
#include "tools/house_ad_server/server_config.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <map>

namespace Tools {
namespace {

const std::pair<ServerFault, const char*> kFaultNames[] = {
    {ServerFault::Delay, "delay"},
    {ServerFault::Status, "status"},
    {ServerFault::NotJson, "not-json"},
    {ServerFault::Drop, "drop"},
    {ServerFault::SlowBody, "slow-body"},
    {ServerFault::Code, "code"},
    {ServerFault::Truncate, "truncate"},
    {ServerFault::BadVideoUrl, "bad-video-url"},
    {ServerFault::HugeAdCount, "huge-ad-count"},
    {ServerFault::Oversized, "oversized"},
};

// Accepts the text only when the whole of it is one decimal number. "8750" gives 8750; "80x" stops
// at the x, so end falls short and the result is nullopt. Empty text, a leading space or plus
// sign, and values beyond long long are refused too.
std::optional<long long> ParseInteger(const std::string& text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The names are the group scopes and the single commands together. Checking them here turns a
// mistyped --fault-on into an error instead of a fault that silently hits nothing.
bool IsKnownScope(const std::string& scope) {
    static const std::set<std::string> scopes = {
        "api", "ip", "media", "all", "token", "ad-get", "ad-impression", "ad-count", "ad-click"};
    return scopes.count(scope) != 0;
}

// The command line's embedded default keeps its database and hash secret in one folder.
std::string UseDataFolder(HouseAdServerOptions& o, const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const auto secret =
        ReadOrMakeHashSecret((std::filesystem::path(folder) / "house-ad-server.secret").string());
    if (!secret) return "--data-dir " + folder + ": cannot read or write its hash secret";
    o.store = StoreKind::Sqlite;
    o.storeLocation = (std::filesystem::path(folder) / "house-ad-server.sqlite").string();
    o.hashSecret = *secret;
    return {};
}

using IntSetter = std::function<void(HouseAdServerOptions&, long long)>;

// Both bounds are inclusive. They also protect the setters: the value is checked before set runs,
// so each narrowing cast to int in the table below receives a number that fits.
struct IntOption {
    long long min, max;
    IntSetter set;
};

const std::map<std::string, IntOption>& IntOptions() {
    static const std::map<std::string, IntOption> options = {
        {"--port", {0, 65535, [](auto& o, long long v) { o.port = static_cast<int>(v); }}},
        {"--creatives", {0, 1000, [](auto& o, long long v) { o.creatives = static_cast<int>(v); }}},
        {"--ad-count", {0, 1000000, [](auto& o, long long v) { o.adCount = static_cast<int>(v); }}},
        {"--delay-ms",
         {0, 600000, [](auto& o, long long v) { o.faults.delayMs = static_cast<int>(v); }}},
        {"--status",
         {400, 599, [](auto& o, long long v) { o.faults.status = static_cast<int>(v); }}},
        {"--answer-code",
         {0, 999, [](auto& o, long long v) { o.faults.answerCode = static_cast<int>(v); }}},
        {"--request-log-max-bytes",
         {1024, 1LL << 40, [](auto& o, long long v) { o.requestLogMaxBytes = v; }}},
        {"--header-timeout-ms",
         {100, 600000,
          [](auto& o, long long v) { o.limits.headerTimeoutMs = static_cast<int>(v); }}},
        {"--body-timeout-ms",
         {100, 600000, [](auto& o, long long v) { o.limits.bodyTimeoutMs = static_cast<int>(v); }}},
        {"--max-connections-per-client",
         {1, 10000,
          [](auto& o, long long v) { o.limits.maxConnectionsPerClient = static_cast<int>(v); }}},
        {"--slow-interval-ms",
         {1, 60000, [](auto& o, long long v) { o.faults.slowIntervalMs = static_cast<int>(v); }}},
    };
    return options;
}

using TextSetter = std::function<std::string(HouseAdServerOptions&, const std::string&)>;

const std::map<std::string, TextSetter>& TextOptions() {
    static const std::map<std::string, TextSetter> options = {
        {"--api-key",
         [](auto& o, const std::string& v) {
             o.apiKey = v;
             return v.empty() ? std::string("--api-key must not be empty") : std::string();
         }},
        {"--request-log",
         [](auto& o, const std::string& v) {
             o.requestLogPath = v;
             return std::string();
         }},
        {"--creatives-dir",
         [](auto& o, const std::string& v) {
             o.creativesDir = v;
             return std::string();
         }},
        {"--data-dir", [](auto& o, const std::string& v) { return UseDataFolder(o, v); }},
        {"--country-code",
         [](auto& o, const std::string& v) {
             o.countryCode = v;
             return std::string();
         }},
        {"--region",
         [](auto& o, const std::string& v) {
             o.region = v;
             return std::string();
         }},
        {"--fault",
         [](auto& o, const std::string& v) {
             const auto fault = ServerFaultFromName(v);
             if (!fault) return "unknown fault '" + v + "'";
             o.faults.active.insert(*fault);
             return std::string();
         }},
        {"--cors-origin",
         [](auto& o, const std::string& v) {
             // An origin is a scheme and a host with an optional port, nothing after it.
             const bool web = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
             const auto hostAt = v.find("://") + 3;
             if (!web || v.size() <= hostAt || v.find('/', hostAt) != std::string::npos ||
                 v.find_first_of(" \t\r\n,") != std::string::npos) {
                 return "--cors-origin wants an origin such as http://127.0.0.1:8080, not '" + v +
                        "'";
             }
             o.corsOrigins.insert(v);
             return std::string();
         }},
        {"--fault-on",
         [](auto& o, const std::string& v) {
             if (!IsKnownScope(v)) return "unknown fault scope '" + v + "'";
             o.faults.scope = v;
             return std::string();
         }},
    };
    return options;
}

// Returns an empty string once the value is stored, otherwise the message for the user. A name
// found in neither table is reported before its value is looked at.
std::string ApplyOption(HouseAdServerOptions& options, const std::string& name,
                        const std::string& value) {
    if (auto text = TextOptions().find(name); text != TextOptions().end()) {
        return text->second(options, value);
    }
    const auto number = IntOptions().find(name);
    if (number == IntOptions().end()) return "unknown option '" + name + "'";
    const auto parsed = ParseInteger(value);
    // Text that is no number and a number out of range share one message. "--status 200" parses,
    // but 200 is below 400, so the answer is "--status wants a number from 400 to 599, got '200'"
    // and the options stay unchanged.
    if (!parsed || *parsed < number->second.min || *parsed > number->second.max) {
        return name + " wants a number from " + std::to_string(number->second.min) + " to " +
               std::to_string(number->second.max) + ", got '" + value + "'";
    }
    number->second.set(options, *parsed);
    return {};
}

}  // namespace

const char* ServerFaultName(ServerFault fault) {
    for (const auto& [f, name] : kFaultNames) {
        if (f == fault) return name;
    }
    // Reached only for a value without a table entry; callers get a printable string and never
    // null.
    return "?";
}

std::optional<ServerFault> ServerFaultFromName(const std::string& name) {
    for (const auto& [fault, n] : kFaultNames) {
        if (name == n) return fault;
    }
    return std::nullopt;
}

ParsedServerArgs ParseHouseAdServerArgs(const std::vector<std::string>& args,
                                        std::optional<std::string> envApiKey) {
    ParsedServerArgs result;
    if (!args.empty() && args[0] == "--config") {
        if (args.size() != 2) {
            result.error =
                args.size() == 1 ? "--config needs a file" : "--config takes no other options";
            return result;
        }
        return ReadServerConfig(args[1]);
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            result.help = true;
            return result;
        }
        if (i + 1 >= args.size()) {
            result.error = args[i].rfind("--", 0) == 0 ? args[i] + " needs a value"
                                                       : "unexpected argument '" + args[i] + "'";
            return result;
        }
        result.error = ApplyOption(result.options, args[i], args[i + 1]);
        if (!result.error.empty()) return result;
        ++i;
    }
    if (result.options.apiKey.empty() && envApiKey && !envApiKey->empty()) {
        result.options.apiKey = *envApiKey;
    }
    if (result.options.apiKey.empty()) {
        result.error = std::string("no api key: pass --api-key KEY or set ") + kHouseAdApiKeyEnv;
    }
    return result;
}

std::string HouseAdServerHelp() {
    return "usage: house-ad-server [options]\n"
           "       house-ad-server --config FILE\n"
           "       house-ad-server stats --config FILE | --data-dir DIR [--game ID]\n"
           "                             [--since YYYY-MM-DD]\n"
           "       house-ad-server hash-key < KEYFILE   (SHA-256 for the configuration)\n"
           "The in-house ad server. With options it is the local default for development and\n"
           "tests, on 127.0.0.1; with --config it runs as configured (fields in the README:\n"
           "listen, public_url, tls, plain_http_behind_proxy, games, admin_key_sha256,\n"
           "creatives, database, hash_secret_file, retention_days, request_log, ad_count,\n"
           "creatives_per_answer, cors_origins, geoip, trusted_proxies, limits). SIGHUP\n"
           "reloads the creatives and the GeoIP file.\n"
           "Its first output line is \"listening on URL\". Bad options or configuration: exit "
           "2.\n\n"
           "  --port N              port to listen on, 0 picks a free one (default 8750)\n"
           "  --api-key KEY         access token every post must carry; without it the\n"
           "                        HOUSE_AD_API_KEY environment variable is used (required)\n"
           "  --request-log FILE    append one JSON line per request (default: stderr)\n"
           "  --request-log-max-bytes N  past N bytes the log moves to FILE.1 and starts\n"
           "                        again (default 8388608)\n"
           "  --creatives N         the most creatives one \"ad-get\" lists (default 3)\n"
           "  --ad-count N          \"ad_count\" answered by \"ad-get\" (default 10)\n"
           "  --creatives-dir DIR   creatives folder, one sub-folder with a manifest.json\n"
           "                        per creative (default: the built-in samples)\n"
           "  --data-dir DIR        keep counts and user records in DIR/house-ad-server.sqlite\n"
           "                        (default: in memory only, lost at exit)\n"
           "  --config FILE         read every setting from FILE instead (see the README)\n"
           "  --country-code CC     countryCode answered by GET /json/ (default US)\n"
           "  --region R            region answered by GET /json/ (default CA)\n"
           "  --cors-origin ORIGIN  answer a web page of this origin (e.g. the browser build on\n"
           "                        http://127.0.0.1:8080) with CORS headers; may be repeated\n"
           "  --header-timeout-ms N request line and headers must arrive within N ms\n"
           "                        (default 10000)\n"
           "  --body-timeout-ms N   a body must arrive within N ms after its headers\n"
           "                        (default 30000)\n"
           "  --max-connections-per-client N  open connections one address may hold;\n"
           "                        more are answered 429 (default 16)\n"
           "  --fault NAME          simulate a fault, may be repeated:\n"
           "                          delay      answer after --delay-ms (default 3000)\n"
           "                          status     answer with HTTP --status (default 500)\n"
           "                          not-json   answer 200 with a body that is not JSON\n"
           "                          drop       drop the connection during the answer\n"
           "                          slow-body  send the body in small pieces every\n"
           "                                     --slow-interval-ms (default 200)\n"
           "                          code       answer HTTP 200 whose \"code\" is\n"
           "                                     --answer-code (default 201)\n"
           "  --fault-on SCOPE      requests the faults hit: api (every post, default), ip,\n"
           "                        media, all, or one command (token, ad-get, ad-impression,\n"
           "                        ad-count, ad-click)\n"
           "  --help                this text\n\n"
           "Routes: POST /api/v1/<command>/?access_token=KEY[&ad_id=CREATIVE], GET /json/,\n"
           "GET /media/<id>/{icon.png,banner.png,video.mp4}, GET /install/<id>,\n"
           "GET /bytes/<n> (n bytes, for download measurements).\n";
}

}  // namespace Tools
