#pragma once
// Reading one protocol post: POST /api/v1/<command>/?access_token=KEY with the JSON user record
// as its body. A plain function of the request's bytes, so it can be driven without a server
// (the fuzzing harness calls it directly).
// Thread safety: pure function; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/house_ad_server/house_ad_server_options.h"

namespace Tools {

/// What a post carried and whether it is accepted.
struct PostCheck {
    int status = 200;           // 200 when accepted, else the HTTP status of the refusal
    std::string message;        // why it was refused
    std::string keyState;       // "ok", "wrong" or "missing"; empty for an unknown command
    std::string game;           // id of the game whose key it carried
    std::string deviceId;       // the record's "device_id" when the body is a user record
    std::string countryCode;    // the record's "country_code" ("" when absent or not text)
    std::string regionCode;     // the record's "region_code"
    std::string deviceType;     // the record's "device_type"
    std::string osSystem;       // the record's "os_system"
    std::string fbToken;        // the record's "fb_token" ("" when absent or not text)
    std::string loggedRecord;   // JSON the log may show: the record with "fb_token" masked, or
                                // its device id and size for a large one; "" when not a record
    std::size_t bodyBytes = 0;  // size of the body
    int adId = 0;               // the creative a tracking post names ("ad_id" of the query,
                                // 1 to 999999); 0 when it names none
    bool badAdId = false;       // "ad_id" was there but not such a number
};

/// Keeps the last four characters of a long secret so log readers can tell tokens apart.
std::string MaskSecret(const std::string& secret);

/// The value of name in a request target's query exactly as sent (no decoding), if present.
std::optional<std::string> RawQueryValue(const std::string& target, const std::string& name);

/// Checks a post: command (from the path), the raw request target (path and query as sent,
/// where "ad_id" may name the creative of a tracking post) and the body, against the games' key
/// hashes. Unknown command 404, wrong or missing key 401, a
/// body that is not a user record (a JSON object with a text "device_id") 400.
PostCheck CheckPost(const std::string& command, const std::string& target, const std::string& body,
                    const std::vector<GameKey>& games);

/// The game whose key hash matches the key, as sent or form-decoded; "" when none does.
std::string GameOfKey(const std::string& rawKey, const std::vector<GameKey>& games);

}  // namespace Tools
