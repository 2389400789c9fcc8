#pragma once
// Settings of the push-messaging stand-in, from a JSON file and then environment overrides:
//   {"token_file": "<data folder>/push_token.txt", "latency_ms": 200, "fail": false,
//    "fail_message": "..."}
//   SP_PUSH_SETTINGS (the file, when no path is given), SP_PUSH_TOKEN_FILE, SP_PUSH_LATENCY_MS,
//   SP_PUSH_FAIL, SP_PUSH_FAIL_MESSAGE.
// Thread safety: plain values; load on any thread.

#include <string>

#include "services/common/environment.h"

namespace Services {

struct PushMessagingSettings {
    std::string tokenFile;  // where the install's token is kept; empty keeps it in memory only
    int latencyMs = 200;    // time the token task takes
    bool fail = false;      // the token task faults
    std::string failMessage = "Push service unavailable (forced failure)";  // its error text

    /// Defaults, then the JSON file (settingsFile, or SP_PUSH_SETTINGS when empty), then the
    /// environment. A missing or broken file is logged and leaves the defaults.
    static PushMessagingSettings Load(const std::string& settingsFile, const Environment& env);
};

}  // namespace Services
