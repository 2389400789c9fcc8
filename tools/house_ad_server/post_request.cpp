/*
 * Decides whether a protocol post is accepted and extracts what the server needs from it.
 * CheckPost tests the command, then the access token, then the body, and returns at the first
 * refusal, so an unauthenticated body is never parsed. The token is matched by hash against the
 * configured games. The record is also rendered for the log, with a text token masked or, when
 * large, cut down to its device id and size.
 */
#include "tools/house_ad_server/post_request.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "tools/house_ad_server/keyed_hash.h"
#include "tools/house_ad_server/secret_redaction.h"

namespace Tools {
namespace {

using nlohmann::json;

const std::set<std::string> kCommands = {"token", "ad-get", "ad-impression", "ad-count",
                                         "ad-click"};
// A user record larger than this is logged by its device id and size only.
constexpr size_t kMaxLoggedRecordBytes = 4 * 1024;

// A query value as an HTML form decodes it: '+' is a space, then %XX escapes.
std::string FormDecode(std::string value) {
    // Must run before the percent decoding, or an escaped plus would turn into a space: "a%2Bb+c"
    // becomes "a%2Bb c" and then "a+b c".
    std::replace(value.begin(), value.end(), '+', ' ');
    return PercentDecode(value);
}

std::string TextField(const json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : "";
}

// A creative id as the query names it: 1 to 6 digits, not 0; 0 when it is not one.
int AdIdOf(const std::string& text) {
    const bool digits =
        !text.empty() && text.size() <= 6 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Six digits always fit an int, so stoi cannot throw. "000042" gives 42, and "000" gives 0,
    // which counts as no id.
    return digits ? std::stoi(text) : 0;
}

}  // namespace

std::string MaskSecret(const std::string& secret) {
    if (secret.empty()) return secret;
    // Up to eight characters nothing is shown, since four would be half the secret or more. Nine
    // characters, "abcdefghi", give "****fghi".
    if (secret.size() <= 8) return "****";
    return "****" + secret.substr(secret.size() - 4);
}

std::optional<std::string> RawQueryValue(const std::string& target, const std::string& name) {
    const size_t query = target.find('?');
    if (query == std::string::npos) return std::nullopt;
    size_t at = query + 1;
    // For "/x?a=1&b=2" and name "b", at starts at 3, the pair "a=1" ends at 6, at moves to 7 and
    // "b=2" yields "2". The first match wins, and a bare name without "=" counts as present but
    // empty.
    while (at <= target.size()) {
        const size_t end = std::min(target.find('&', at), target.size());
        const std::string pair = target.substr(at, end - at);
        if (pair == name) return std::string();
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return std::nullopt;
}

std::string GameOfKey(const std::string& rawKey, const std::vector<GameKey>& games) {
    // Clients put the key into the URL without escaping, so a key holding '+' or '%' only
    // matches in its undecoded form; a client that escapes it matches decoded.
    const std::string hashes[] = {Sha256Hex(rawKey), Sha256Hex(FormDecode(rawKey))};
    std::string found;
    // The loop runs through every game even after a match, and the first match is kept. Stored
    // hashes must be lower-case hex, because the comparison is by exact characters.
    for (const GameKey& game : games) {
        for (const std::string& hash : hashes) {
            if (SameSecret(hash, game.keySha256) && found.empty()) found = game.id;
        }
    }
    return found;
}

PostCheck CheckPost(const std::string& command, const std::string& target, const std::string& body,
                    const std::vector<GameKey>& games) {
    PostCheck check;
    check.bodyBytes = body.size();
    if (kCommands.count(command) == 0) {
        check.status = 404;
        check.message = "unknown command";
        return check;
    }
    const auto raw = RawQueryValue(target, "access_token");
    // An empty game id means no match, so a configured game needs a non-empty id. A present but
    // empty token is reported as "wrong", an absent one as "missing".
    check.game = raw && !raw->empty() ? GameOfKey(*raw, games) : "";
    const bool keyOk = !check.game.empty();
    check.keyState = !raw ? "missing" : keyOk ? "ok" : "wrong";
    if (!keyOk) {
        check.status = 401;
        check.message = "invalid access token";
        return check;
    }
    // With exceptions off, malformed JSON gives a discarded value, which is not an object and so
    // ends in the 400 below.
    const json record = json::parse(body, nullptr, false);
    if (!record.is_object() || !record.contains("device_id") || !record["device_id"].is_string()) {
        check.status = 400;
        check.message = "body is not a JSON user record";
        return check;
    }
    check.deviceId = record["device_id"].get<std::string>();
    if (const auto adId = RawQueryValue(target, "ad_id")) {
        check.adId = AdIdOf(*adId);
        // A bad id does not refuse the post: status stays 200 and the caller has to look at this
        // flag.
        check.badAdId = check.adId == 0;
    }
    check.countryCode = TextField(record, "country_code");
    check.regionCode = TextField(record, "region_code");
    check.deviceType = TextField(record, "device_type");
    check.osSystem = TextField(record, "os_system");
    check.fbToken = TextField(record, "fb_token");
    if (body.size() > kMaxLoggedRecordBytes) {
        check.loggedRecord = json{{"device_id", check.deviceId}, {"bytes", body.size()}}.dump();
        return check;
    }
    json shown = record;
    if (shown.contains("fb_token") && shown["fb_token"].is_string()) {
        shown["fb_token"] = MaskSecret(check.fbToken);
    }
    // Masking keeps the last four bytes and may cut a multi-byte character in two. The replace
    // handler substitutes such bytes, where the default one would throw.
    check.loggedRecord = shown.dump(-1, ' ', false, json::error_handler_t::replace);
    return check;
}

}  // namespace Tools
