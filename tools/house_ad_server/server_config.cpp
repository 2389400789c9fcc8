/*
 * Turns the JSON config into HouseAdServerOptions, or into one error text that names the faulty
 * field. ReadServerConfig loads and parses the file, then ReadConfig runs the section readers in a
 * fixed order over one options object. A reader that meets a fault throws ConfigFault, which
 * ReadServerConfig turns into the message, so the first fault ends the reading. The readers share
 * Field, Text and Number, which set a common rule: an absent optional key keeps its default, a
 * present one must be valid. OnlyKeys refuses unknown keys, so a misspelt setting is reported
 * instead of ignored.
 */
#include "tools/house_ad_server/server_config.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/house_ad_server/client_address.h"
#include "tools/house_ad_server/geoip_database.h"
#include "tools/house_ad_server/guarded_http_server.h"
#include "tools/house_ad_server/hash_secret.h"
#include "tools/house_ad_server/web_address.h"

namespace Tools {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Thrown inside this file only: the first fault of the file, naming its field.
struct ConfigFault {
    // Empty when the fault lies in the document as a whole, such as a top-level array; the message
    // then has no quoted name.
    std::string field;
    std::string why;
};

// A new top-level setting must be added here as well as read in ReadConfig, or OnlyKeys refuses
// any config that uses it.
const std::set<std::string> kTopKeys = {"listen",
                                        "public_url",
                                        "tls",
                                        "plain_http_behind_proxy",
                                        "games",
                                        "admin_key_sha256",
                                        "creatives",
                                        "database",
                                        "hash_secret_file",
                                        "retention_days",
                                        "request_log",
                                        "ad_count",
                                        "creatives_per_answer",
                                        "cors_origins",
                                        "geoip",
                                        "trusted_proxies",
                                        "limits"};

// An empty field stands for the top level, where a key is reported by its bare name. Inside a
// section the names are joined: an unknown "cert" in "tls" is reported as "tls.cert".
void OnlyKeys(const json& object, const std::string& field, const std::set<std::string>& keys) {
    if (!object.is_object()) throw ConfigFault{field, "must be a JSON object"};
    for (const auto& [key, value] : object.items()) {
        if (keys.count(key) == 0) {
            throw ConfigFault{field.empty() ? key : field + "." + key, "is not a known field"};
        }
    }
}

// The pointer leads into object and is valid only as long as that lives. A key set to JSON null is
// present, not absent, so it gets a non-null pointer and then fails the caller's type check.
const json* Field(const json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::string Text(const json& object, const std::string& prefix, const char* key, bool required,
                 const std::string& fallback = "") {
    const json* value = Field(object, key);
    const std::string field = prefix + key;
    if (value == nullptr) {
        if (required) throw ConfigFault{field, "is missing"};
        return fallback;
    }
    // Empty text is refused even for an optional key. With the default fallback, an empty result
    // therefore means that the key is absent, which ReadGeoIp and the admin key rely on.
    if (!value->is_string() || value->get<std::string>().empty()) {
        throw ConfigFault{field, "must be non-empty text"};
    }
    return value->get<std::string>();
}

long long Number(const json& object, const std::string& prefix, const char* key, long long min,
                 long long max, long long fallback) {
    const json* value = Field(object, key);
    if (value == nullptr) return fallback;
    // Both bounds are allowed, and a number written with a fraction, such as 90.0, is refused.
    // Callers that cast the result to int pass a max that fits one. The fallback is returned
    // without a range check.
    if (!value->is_number_integer() || value->get<long long>() < min ||
        value->get<long long>() > max) {
        throw ConfigFault{prefix + key, "must be a whole number from " + std::to_string(min) +
                                            " to " + std::to_string(max)};
    }
    return value->get<long long>();
}

// Upper-case digits are refused so that a hash has one spelling; ReadGames finds shared keys by
// comparing the text.
bool IsSha256Hex(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

const char* kHashHint =
    "must be the key's SHA-256 as 64 lower-case hex digits "
    "(house-ad-server hash-key prints it)";

void ReadListen(const json& config, HouseAdServerOptions& o) {
    const std::string listen = Text(config, "", "listen", true);
    // The last colon splits off the port because an IPv6 address has colons of its own.
    // "[::]:8443" gives host "[::]", then "::" without its brackets, and port 8443.
    const size_t colon = listen.rfind(':');
    std::string host = colon == std::string::npos ? "" : listen.substr(0, colon);
    const std::string port = colon == std::string::npos ? "" : listen.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    // At most five digits reach std::stoi, so it cannot overflow; values from 65536 to 99999 are
    // caught by the next check. The order of the conditions matters, as std::stoi throws on empty
    // text.
    const bool digits =
        !port.empty() && port.size() <= 5 && std::all_of(port.begin(), port.end(), ::isdigit);
    if (host.empty() || !digits || std::stoi(port) > 65535) {
        throw ConfigFault{"listen", "must be ADDRESS:PORT, e.g. 0.0.0.0:8443 or [::]:8443"};
    }
    o.listenAddress = host;
    o.port = std::stoi(port);
}

void ReadTls(const json& config, HouseAdServerOptions& o) {
    const json* tls = Field(config, "tls");
    if (tls == nullptr) return;
    OnlyKeys(*tls, "tls", {"certificate", "private_key"});
    o.tls.certificateFile = Text(*tls, "tls.", "certificate", true);
    o.tls.privateKeyFile = Text(*tls, "tls.", "private_key", true);
    // The pair is checked while the config is read, so a bad file is reported against "tls" here.
    // Without a "tls" section this is never reached and ReadConfig decides whether plain HTTP is
    // allowed.
    const std::string problem = GuardedHttpServer::CheckTlsFiles(o.tls);
    if (!problem.empty()) throw ConfigFault{"tls", problem};
}

void ReadGames(const json& config, HouseAdServerOptions& o) {
    const json* games = Field(config, "games");
    if (games == nullptr || !games->is_array() || games->empty()) {
        throw ConfigFault{"games", "must list at least one game"};
    }
    // Both must be unique across the list: an id names one game, and a key hash shared by two
    // games could not tell which one is calling.
    std::set<std::string> ids, hashes;
    for (size_t i = 0; i < games->size(); ++i) {
        const std::string prefix = "games[" + std::to_string(i) + "].";
        const json& game = (*games)[i];
        // The prefix ends in a dot for joining with key names. OnlyKeys adds its own dot, so it
        // gets "games[0]" rather than "games[0].".
        OnlyKeys(game, prefix.substr(0, prefix.size() - 1), {"id", "api_key_sha256"});
        GameKey key{Text(game, prefix, "id", true), Text(game, prefix, "api_key_sha256", true)};
        const bool idOk =
            key.id.size() <= 64 && std::all_of(key.id.begin(), key.id.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ||
                       c == '.';
            });
        if (!idOk) throw ConfigFault{prefix + "id", "must be up to 64 letters, digits, - _ ."};
        if (!IsSha256Hex(key.keySha256)) throw ConfigFault{prefix + "api_key_sha256", kHashHint};
        if (!ids.insert(key.id).second) throw ConfigFault{prefix + "id", "is listed twice"};
        if (!hashes.insert(key.keySha256).second) {
            throw ConfigFault{prefix + "api_key_sha256", "is another game's key too"};
        }
        o.games.push_back(std::move(key));
    }
}

void ReadDatabase(const json& config, HouseAdServerOptions& o) {
    const json* database = Field(config, "database");
    if (database == nullptr) throw ConfigFault{"database", "is missing"};
    OnlyKeys(*database, "database", {"sqlite", "postgresql"});
    // Together with OnlyKeys this means exactly one of the two names: both at once and an empty
    // object are refused.
    if (database->size() != 1) {
        throw ConfigFault{"database", "must name one of \"sqlite\" (a file) or \"postgresql\""};
    }
    if (Field(*database, "sqlite") != nullptr) {
        o.store = StoreKind::Sqlite;
        o.storeLocation = Text(*database, "database.", "sqlite", true);
        // Made absolute first because a bare file name has an empty parent path, which would fail
        // the folder check; this way it is looked up in the working directory. Only the folder
        // must exist, not the database file.
        const fs::path parent = fs::absolute(o.storeLocation).parent_path();
        std::error_code ec;
        if (!fs::is_directory(parent, ec)) {
            throw ConfigFault{"database.sqlite", "its folder " + parent.string() + " is missing"};
        }
        return;
    }
    o.store = StoreKind::Postgresql;
    // Checked for non-empty text only; no connection is tried here.
    o.storeLocation = Text(*database, "database.", "postgresql", true);
}

void ReadHashSecretFile(const json& config, HouseAdServerOptions& o) {
    const std::string path = Text(config, "", "hash_secret_file", true);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw ConfigFault{"hash_secret_file",
                          path + " is missing (head -c 32 /dev/urandom > FILE)"};
    }
    // Any permission bit for group or others is a fault, so 0640 is refused while 0600 and 0400
    // pass. stat follows symbolic links, so the mode is that of the file pointed to.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw ConfigFault{"hash_secret_file",
                          path + " must be readable by its owner only (chmod 600)"};
    }
    const auto secret = ReadHashSecret(path);
    if (!secret) {
        throw ConfigFault{"hash_secret_file", path + " must hold at least " +
                                                  std::to_string(kMinHashSecretBytes) + " bytes"};
    }
    o.hashSecret = *secret;
}

void ReadRequestLog(const json& config, HouseAdServerOptions& o) {
    const json* log = Field(config, "request_log");
    if (log == nullptr) return;
    OnlyKeys(*log, "request_log", {"path", "max_bytes"});
    // The section may be left out, but once it is there it must name a path. max_bytes alone is a
    // fault, and a path alone keeps the default limit.
    o.requestLogPath = Text(*log, "request_log.", "path", true);
    o.requestLogMaxBytes =
        Number(*log, "request_log.", "max_bytes", 1024, 1LL << 40, o.requestLogMaxBytes);
}

void ReadOrigins(const json& config, HouseAdServerOptions& o) {
    const json* origins = Field(config, "cors_origins");
    if (origins == nullptr) return;
    if (!origins->is_array()) throw ConfigFault{"cors_origins", "must be a list of origins"};
    for (size_t i = 0; i < origins->size(); ++i) {
        const json& origin = (*origins)[i];
        const std::string field = "cors_origins[" + std::to_string(i) + "]";
        // An entry that is not text is passed on as empty text, so CheckOrigin judges it and no
        // conversion throws.
        const std::string text = origin.is_string() ? origin.get<std::string>() : "";
        const std::string problem = CheckOrigin(text);
        if (!problem.empty()) throw ConfigFault{field, problem};
        o.corsOrigins.insert(text);
    }
}

void ReadGeoIp(const json& config, HouseAdServerOptions& o) {
    const json* geoip = Field(config, "geoip");
    if (geoip == nullptr) return;
    OnlyKeys(*geoip, "geoip", {"database", "default_country", "default_region"});
    o.geoipDatabase = Text(*geoip, "geoip.", "database", false);
    if (!o.geoipDatabase.empty()) {
        std::string why;
        // Opened only to find out now whether it can be used. The result is dropped, and just the
        // path goes into the options.
        if (!GeoIpDatabase::Open(o.geoipDatabase, why)) {
            throw ConfigFault{"geoip.database", o.geoipDatabase + " " + why};
        }
    }
    o.countryCode = Text(*geoip, "geoip.", "default_country", false, o.countryCode);
    o.region = Text(*geoip, "geoip.", "default_region", false, o.region);
    // Tests the final value, whether it came from the file or from the options' default. Lower
    // case such as "us" is refused. The region has no format rule beyond being non-empty when
    // given.
    const bool code = o.countryCode.size() == 2 &&
                      std::all_of(o.countryCode.begin(), o.countryCode.end(), ::isupper);
    if (!code) throw ConfigFault{"geoip.default_country", "must be a code like US"};
}

void ReadTrustedProxies(const json& config, HouseAdServerOptions& o) {
    const json* proxies = Field(config, "trusted_proxies");
    if (proxies == nullptr) return;
    if (!proxies->is_array()) throw ConfigFault{"trusted_proxies", "must be a list of addresses"};
    for (size_t i = 0; i < proxies->size(); ++i) {
        const json& proxy = (*proxies)[i];
        const std::string address = CanonicalIp(proxy.is_string() ? proxy.get<std::string>() : "");
        if (address.empty()) {
            throw ConfigFault{"trusted_proxies[" + std::to_string(i) + "]",
                              "must be an IP address like 127.0.0.1"};
        }
        // What is stored is the result of CanonicalIp, not the text as written, so lookups in this
        // set must use the same form.
        o.trustedProxies.insert(address);
    }
}

void ReadLimits(const json& config, HouseAdServerOptions& o) {
    const json* limits = Field(config, "limits");
    if (limits == nullptr) return;
    OnlyKeys(
        *limits, "limits",
        {"header_timeout_ms", "body_timeout_ms", "max_connections_per_client", "worker_threads"});
    ConnectionLimits& l = o.limits;
    const std::string p = "limits.";
    l.headerTimeoutMs =
        static_cast<int>(Number(*limits, p, "header_timeout_ms", 100, 600000, l.headerTimeoutMs));
    l.bodyTimeoutMs =
        static_cast<int>(Number(*limits, p, "body_timeout_ms", 100, 600000, l.bodyTimeoutMs));
    l.maxConnectionsPerClient = static_cast<int>(
        Number(*limits, p, "max_connections_per_client", 1, 10000, l.maxConnectionsPerClient));
    l.workerThreads =
        static_cast<int>(Number(*limits, p, "worker_threads", 2, 1024, l.workerThreads));
    // Compares the final values, defaults included, so raising only the connection limit can fail
    // here too. With 8 connections per client, 8 workers are refused and 9 are accepted, which
    // leaves one for other clients.
    if (l.workerThreads <= l.maxConnectionsPerClient) {
        throw ConfigFault{"limits.worker_threads",
                          "must be more than max_connections_per_client, or one client could "
                          "hold every worker"};
    }
}

HouseAdServerOptions ReadConfig(const json& config) {
    OnlyKeys(config, "", kTopKeys);
    HouseAdServerOptions o;
    o.keptRecords = 0;  // user records are stored hashed, never kept raw in memory
    ReadListen(config, o);
    // Read before public_url and "listen" are judged, because both checks depend on it.
    const json* proxy = Field(config, "plain_http_behind_proxy");
    if (proxy != nullptr && !proxy->is_boolean()) {
        throw ConfigFault{"plain_http_behind_proxy", "must be true or false"};
    }
    o.plainHttpBehindProxy = proxy != nullptr && proxy->get<bool>();
    o.publicUrl = Text(config, "", "public_url", true);
    const std::string urlProblem = CheckBaseUrl(o.publicUrl, o.plainHttpBehindProxy);
    if (!urlProblem.empty()) throw ConfigFault{"public_url", urlProblem};
    ReadTls(config, o);
    // Needs the results of ReadListen, ReadTls and the proxy flag, so it must come after them.
    // Plain HTTP is accepted only on a loopback address or with the proxy flag set.
    if (o.tls.certificateFile.empty() && !o.plainHttpBehindProxy &&
        !IsLoopbackHost(o.listenAddress) && o.listenAddress != "::1") {
        throw ConfigFault{"listen",
                          "off loopback the server needs \"tls\", or "
                          "\"plain_http_behind_proxy\": true behind a TLS proxy"};
    }
    ReadGames(config, o);
    // Optional: without it adminKeySha256 stays empty. A key that is present but blank is a fault,
    // so it cannot be mistaken for an absent one.
    const std::string admin = Text(config, "", "admin_key_sha256", false);
    if (!admin.empty() && !IsSha256Hex(admin)) throw ConfigFault{"admin_key_sha256", kHashHint};
    o.adminKeySha256 = admin;
    o.creativesDir = Text(config, "", "creatives", true);
    std::error_code ec;
    // The overload with an error code is used because ReadServerConfig catches ConfigFault only; a
    // filesystem exception would pass through it.
    if (!fs::is_directory(o.creativesDir, ec)) {
        throw ConfigFault{"creatives", o.creativesDir + " is not a folder"};
    }
    ReadDatabase(config, o);
    ReadHashSecretFile(config, o);
    // The default of 90 days is set here, while the numbers below fall back to the values already
    // in the options.
    o.retentionDays = static_cast<int>(Number(config, "", "retention_days", 1, 3650, 90));
    ReadRequestLog(config, o);
    o.adCount = static_cast<int>(Number(config, "", "ad_count", 0, 1000000, o.adCount));
    o.creatives =
        static_cast<int>(Number(config, "", "creatives_per_answer", 0, 1000, o.creatives));
    ReadOrigins(config, o);
    ReadGeoIp(config, o);
    ReadTrustedProxies(config, o);
    ReadLimits(config, o);
    return o;
}

}  // namespace

std::string CheckOrigin(const std::string& origin) {
    if (CheckBaseUrl(origin, true) != "") return "must be an origin like https://play.example.org";
    // Starts the search behind "://" so that its slashes do not count as a path. Even a single
    // trailing slash is refused: browsers send an Origin header without one, so such an entry
    // would not match as text.
    const size_t host = origin.find("://") + 3;
    if (origin.find('/', host) != std::string::npos) {
        return "an origin has no path: like https://play.example.org";
    }
    return "";
}

ParsedServerArgs ReadServerConfig(const std::string& path) {
    ParsedServerArgs result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "config " + path + ": cannot be read";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // turns into an error text.
    const json config = json::parse(text.str(), nullptr, false);
    if (config.is_discarded()) {
        result.error = "config " + path + ": is not valid JSON";
        return result;
    }
    try {
        // ReadConfig builds its own object and returns it whole, so after a fault result.options
        // holds no half-read settings. Callers must look at error first.
        result.options = ReadConfig(config);
    } catch (const ConfigFault& fault) {
        result.error = "config " + path + ": " +
                       (fault.field.empty() ? std::string() : "\"" + fault.field + "\" ") +
                       fault.why;
    }
    return result;
}

}  // namespace Tools
