#pragma once
// Settings of the local in-house ad server and its command line.
// Thread safety: plain values; parse on any thread.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/house_ad_server/connection_limits.h"

namespace Tools {

/// Faults the server can be told to simulate.
enum class ServerFault {
    Delay,        // answer after a pause
    Status,       // answer with a chosen HTTP error status
    NotJson,      // answer 200 with a body that is not JSON
    Drop,         // drop the connection in the middle of the answer
    SlowBody,     // send the body a few bytes at a time
    Code,         // answer HTTP 200 with a JSON body whose "code" is not 200
    Truncate,     // answer completely, but with only the first half of the body
    BadVideoUrl,  // "ad-get" lists video URLs that are not http(s)
    HugeAdCount,  // "ad-get" answers an "ad_count" beyond any 32-bit integer
    Oversized,    // the answer is padded with trailing spaces to oversizeBytes (still valid)
};

/// The fault's command-line name ("delay", "status", "not-json", "drop", "slow-body", "code",
/// "truncate", "bad-video-url", "huge-ad-count", "oversized").
const char* ServerFaultName(ServerFault fault);
/// The fault named on the command line, if any.
std::optional<ServerFault> ServerFaultFromName(const std::string& name);

/// Which faults are on and which requests they hit.
struct FaultSettings {
    std::set<ServerFault> active;         // faults switched on
    std::string scope = "api";            // "api", "ip", "media", "all" or one command name
    int delayMs = 3000;                   // pause of the delay fault
    int status = 500;                     // HTTP status of the status fault
    int answerCode = 201;                 // "code" of the code fault's answer
    int slowIntervalMs = 200;             // pause between two pieces of a slow body
    std::size_t slowChunkBytes = 16;      // size of one piece of a slow body
    std::size_t oversizeBytes = 2 << 20;  // length of an oversized answer
};

/// One game the server serves: its id and the SHA-256 (hex) of its API key.
struct GameKey {
    std::string id;
    std::string keySha256;
};

/// Where counts and user records are kept.
enum class StoreKind { None, Sqlite, Postgresql };

/// Everything the server needs to run.
struct HouseAdServerOptions {
    std::string listenAddress = "127.0.0.1";   // address to bind
    int port = 8750;                           // 0 picks any free port
    std::string publicUrl;                     // base of media and install links; empty: the
                                               // address it listens on
    TlsFiles tls;                              // certificate and key; empty: plain HTTP
    bool plainHttpBehindProxy = false;         // plain HTTP off loopback (a TLS proxy in front)
    std::string apiKey;                        // the one game's key given on the command line
    std::vector<GameKey> games;                // games and their key hashes (configuration)
    std::string adminKeySha256;                // key of the admin endpoint; empty: no endpoint
    std::string creativesDir;                  // creatives folder; empty: the built-in samples
    StoreKind store = StoreKind::None;         // in memory only when None
    std::string storeLocation;                 // SQLite file or PostgreSQL connection string
    std::string hashSecret;                    // key of the device-id and token hashes
    int retentionDays = 90;                    // counts and users older than this are removed
    std::string requestLogPath;                // JSON-lines request log; empty writes it to stderr
    long long requestLogMaxBytes = 8LL << 20;  // the log moves to "<path>.1" past this size
    int keptLogLines = 1000;                   // request log lines kept in memory (the latest ones)
    int keptRecords = 100;                 // raw user records kept in memory (command line only)
    int creatives = 3;                     // the most creatives one "ad-get" lists
    int adCount = 10;                      // the "ad_count" cap answered by "ad-get"
    std::string countryCode = "US";        // answered by the IP lookup for an address the GeoIP
    std::string region = "CA";             // database does not hold, or without one
    std::string geoipDatabase;             // MaxMind DB file the IP lookup reads; empty: none
    std::set<std::string> trustedProxies;  // peers whose X-Forwarded-For header is believed
    FaultSettings faults;                  // faults switched on at start
    ConnectionLimits limits;               // read deadlines and connections per client
    std::set<std::string> corsOrigins;     // web pages' origins answered with CORS headers
};

/// Outcome of reading the command line.
struct ParsedServerArgs {
    HouseAdServerOptions options;  // valid when error is empty and help is false
    bool help = false;             // --help was given
    std::string error;             // what was wrong with the arguments
};

/// Environment variable that gives the api key when --api-key is absent.
inline constexpr const char* kHouseAdApiKeyEnv = "HOUSE_AD_API_KEY";

/// Reads argv (argv[0] skipped); envApiKey is the value of HOUSE_AD_API_KEY, if set.
ParsedServerArgs ParseHouseAdServerArgs(const std::vector<std::string>& args,
                                        std::optional<std::string> envApiKey);
/// The --help text.
std::string HouseAdServerHelp();

}  // namespace Tools
