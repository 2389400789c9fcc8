/*
 * Loads the push-messaging settings, with environment variables overriding the JSON file and the
 * file overriding the struct's defaults. Problems with the file are logged, and loading goes on to
 * the environment.
 */
#include "services/push_messaging/push_messaging_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json_number.h"
#include "services/common/settings_file.h"

namespace Services {
namespace {

void ApplyFile(PushMessagingSettings& s, const std::string& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        Engine::Log::Warning("Push messaging: settings file " + path + " not found; defaults used");
        return;
    }
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Engine::Log::Warning("Push messaging: settings file " + path +
                             " is not a JSON object; defaults used");
        return;
    }
    // Fields are assigned in order and a wrong type throws: {"latency_ms": 50, "fail": "yes"}
    // leaves the latency at 50, while fail and failMessage keep their defaults.
    s.tokenFile = j.value("token_file", s.tokenFile);
    s.latencyMs = Engine::JsonNumberOrThrow(j, "latency_ms", s.latencyMs);
    s.fail = j.value("fail", s.fail);
    s.failMessage = j.value("fail_message", s.failMessage);
}

}  // namespace

PushMessagingSettings PushMessagingSettings::Load(const std::string& settingsFile,
                                                  const Environment& env) {
    PushMessagingSettings s;
    const std::string path =
        settingsFile.empty() ? env.Get("SP_PUSH_SETTINGS").value_or("") : settingsFile;
    // With no path from the argument or the environment, the file step is skipped without a
    // warning.
    if (!path.empty()) {
        try {
            ApplyFile(s, path);
        } catch (const nlohmann::json::exception& e) {
            Engine::Log::Warning("Push messaging: settings file " + path + ": " + e.what());
        }
    }
    if (auto v = env.Get("SP_PUSH_TOKEN_FILE")) s.tokenFile = *v;
    if (auto v = env.GetNumber("SP_PUSH_LATENCY_MS")) {
        // A number that does not fit an int leaves the latency as the file or default set it.
        s.latencyMs = Engine::CheckedInteger<int>(*v).value.value_or(s.latencyMs);
    }
    if (auto v = env.GetBool("SP_PUSH_FAIL")) s.fail = *v;
    if (auto v = env.Get("SP_PUSH_FAIL_MESSAGE")) s.failMessage = *v;
    // Runs after both sources, so the delay given to the worker is never negative.
    if (s.latencyMs < 0) s.latencyMs = 0;
    return s;
}

}  // namespace Services
