/*
 * Builds the settings in layers, each overriding the one before: built-in defaults, then the JSON
 * file, then environment values. The file is read into a copy that replaces the settings only when
 * the whole read succeeds. Format and unit blocks are kept as partial overrides, not merged on
 * loading; BehaviourFor lays them over the defaults each time it is asked about an ad, and limits
 * the ranges there.
 */
#include "services/ad_network/ad_network_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/json_number.h"
#include "services/common/settings_file.h"

namespace Services::Ads {
namespace {

using nlohmann::json;

// The formats looked up by name in the "formats" block; a key there that matches none of them is
// skipped without a warning.
constexpr AdFormat kFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                                 AdFormat::AppOpen};

// Sets only the members whose keys are present, so an absent key lets the layer below show
// through. A block that is not an object gives an empty override, which changes nothing. A text or
// flag of the wrong JSON type throws, which ends the whole file read in ApplyFile.
FillOverride ReadOverride(const json& j) {
    FillOverride o;
    if (!j.is_object()) return o;
    if (j.contains("fill_rate")) o.fillRate = Engine::JsonNumberOrThrow(j, "fill_rate", 0.0);
    if (j.contains("latency_ms")) o.latencyMs = Engine::JsonNumberOrThrow(j, "latency_ms", 0);
    if (j.contains("error_code")) o.errorCode = Engine::JsonNumberOrThrow(j, "error_code", 0);
    if (j.contains("error_message")) o.errorMessage = j["error_message"].get<std::string>();
    if (j.contains("show_error")) o.showError = j["show_error"].get<bool>();
    return o;
}

// An unknown name gives no value, so both callers keep the choice already in force.
std::optional<HeadlessAuto> HeadlessAutoFromName(const std::string& name) {
    if (name == "none") return HeadlessAuto::None;
    if (name == "complete") return HeadlessAuto::Complete;
    if (name == "skip") return HeadlessAuto::Skip;
    Engine::Log::Warning("Ad network: unknown headless_auto '" + name +
                         "' (none, complete, skip); ignored");
    return std::nullopt;
}

void ReadAdapters(AdNetworkSettings& s, const json& list) {
    // The file's list replaces the adapters held so far instead of adding to them; an empty list
    // leaves none.
    s.adapters.clear();
    for (const auto& a : list) {
        AdapterSetting adapter;
        adapter.className = a.value("class_name", std::string());
        // A missing state counts as ready, while a text other than exactly "Ready", even "ready",
        // counts as not ready.
        adapter.status.state = a.value("state", std::string("Ready")) == "Ready"
                                   ? AdapterState::Ready
                                   : AdapterState::NotReady;
        adapter.status.description = a.value("description", std::string());
        adapter.status.latencyMs = Engine::JsonNumberOrThrow(a, "latency_ms", 0);
        // An entry without a class name is dropped, since Initialize reports statuses under that
        // name.
        if (!adapter.className.empty()) s.adapters.push_back(adapter);
    }
}

// The current values serve as fallbacks, so a block that names only "amount" leaves the reward's
// type as it was.
void ReadRewardAndPaid(AdNetworkSettings& s, const json& j) {
    if (j.contains("reward")) {
        const json& r = j["reward"];
        s.reward.type = r.value("type", s.reward.type);
        s.reward.amount = Engine::JsonNumberOrThrow(r, "amount", s.reward.amount);
        s.rewardCountdownSeconds =
            Engine::JsonNumberOrThrow(r, "countdown_seconds", s.rewardCountdownSeconds);
    }
    if (j.contains("paid")) {
        const json& p = j["paid"];
        s.paid.valueMicros = Engine::JsonNumberOrThrow(p, "value_micros", s.paid.valueMicros);
        s.paid.currencyCode = p.value("currency", s.paid.currencyCode);
        s.paid.precision = static_cast<AdValuePrecision>(
            Engine::JsonNumberOrThrow(p, "precision", static_cast<int>(s.paid.precision)));
    }
}

void ReadJson(AdNetworkSettings& s, const json& j) {
    s.initializeLatencyMs =
        Engine::JsonNumberOrThrow(j, "initialize_latency_ms", s.initializeLatencyMs);
    if (j.contains("adapters")) ReadAdapters(s, j["adapters"]);
    // Merged into the base at once, unlike the format and unit blocks below, which are stored for
    // BehaviourFor.
    if (j.contains("default")) ReadOverride(j["default"]).ApplyTo(s.defaults);
    if (j.contains("formats")) {
        for (AdFormat format : kFormats) {
            if (j["formats"].contains(AdFormatName(format))) {
                s.formats[format] = ReadOverride(j["formats"][AdFormatName(format)]);
            }
        }
    }
    if (j.contains("units")) {
        for (const auto& [unit, block] : j["units"].items()) s.units[unit] = ReadOverride(block);
    }
    ReadRewardAndPaid(s, j);
    if (j.contains("screen")) {
        s.screenWidth = Engine::JsonNumberOrThrow(j["screen"], "width", s.screenWidth);
        s.screenHeight = Engine::JsonNumberOrThrow(j["screen"], "height", s.screenHeight);
        s.density = Engine::JsonNumberOrThrow(j["screen"], "density", s.density);
    }
    s.adExpirySeconds = Engine::JsonNumberOrThrow(j, "ad_expiry_seconds", s.adExpirySeconds);
    s.clickUrl = j.value("click_url", s.clickUrl);
    s.seed = Engine::JsonNumberOrThrow(j, "seed", s.seed);
    if (j.contains("headless_auto")) {
        if (auto a = HeadlessAutoFromName(j["headless_auto"].get<std::string>())) {
            s.headlessAuto = *a;
        }
    }
}

void ApplyFile(AdNetworkSettings& s, const std::string& path) {
    const auto text = ReadTextFile(path);
    if (!text) {
        Engine::Log::Warning("Ad network: settings file " + path + " not found; defaults used");
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // either, so the check below catches both cases.
    const json j = json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Engine::Log::Warning("Ad network: settings file " + path +
                             " is not a JSON object; defaults used");
        return;
    }
    // Reading into a copy keeps the file all or nothing: if a late key throws, the members read
    // before it are discarded too.
    AdNetworkSettings read = s;
    try {
        ReadJson(read, j);
    } catch (const json::exception& e) {
        Engine::Log::Warning("Ad network: settings file " + path + ": " + e.what() +
                             "; defaults used");
        return;
    }
    s = read;
}

// Runs after the file, so these values win over its "default" block. With SP_ADS_FILL_RATE at 1, a
// unit whose block says 0.2 still fills at 0.2.
void ApplyEnvironment(AdNetworkSettings& s, const Environment& env) {
    if (auto v = env.GetNumber("SP_ADS_FILL_RATE")) s.defaults.fillRate = *v;
    if (auto v = env.GetNumber("SP_ADS_LATENCY_MS")) {
        // A number that does not convert to an int leaves the latency as it was.
        s.defaults.latencyMs = Engine::CheckedInteger<int>(*v).value.value_or(s.defaults.latencyMs);
    }
    if (auto v = env.GetNumber("SP_ADS_ERROR_CODE")) {
        s.defaults.errorCode = Engine::CheckedInteger<int>(*v).value.value_or(s.defaults.errorCode);
    }
    if (auto v = env.GetBool("SP_ADS_SHOW_ERROR")) s.defaults.showError = *v;
    if (auto v = env.GetNumber("SP_ADS_SEED")) {
        s.seed = Engine::CheckedInteger<std::uint32_t>(*v).value.value_or(s.seed);
    }
    if (auto v = env.Get("SP_ADS_HEADLESS_AUTO")) {
        if (auto a = HeadlessAutoFromName(*v)) s.headlessAuto = *a;
    }
    // Units and formats that set these members keep them: environment values change the base.
}

}  // namespace

// Tests whether a member was given, not its value, so an explicit 0 or false does override.
void FillOverride::ApplyTo(FillBehaviour& b) const {
    if (fillRate) b.fillRate = *fillRate;
    if (latencyMs) b.latencyMs = *latencyMs;
    if (errorCode) b.errorCode = *errorCode;
    if (errorMessage) b.errorMessage = *errorMessage;
    if (showError) b.showError = *showError;
}

// The unit is applied last and so beats the format, member by member. With a default latency of
// 300, a format latency of 100 and a unit fill rate of 1.5, the result is a latency of 100 and a
// fill rate of 1.0. Limiting the ranges after merging covers values from every layer.
FillBehaviour AdNetworkSettings::BehaviourFor(AdFormat format, const std::string& unitId) const {
    FillBehaviour b = defaults;
    if (auto f = formats.find(format); f != formats.end()) f->second.ApplyTo(b);
    if (auto u = units.find(unitId); u != units.end()) u->second.ApplyTo(b);
    b.fillRate = std::clamp(b.fillRate, 0.0, 1.0);
    b.latencyMs = std::max(0, b.latencyMs);
    return b;
}

// A path passed in wins over SP_ADS_SETTINGS; when both are empty the file step is skipped without
// a warning. The environment must come last to override the file.
AdNetworkSettings AdNetworkSettings::Load(const std::string& settingsFile, const Environment& env) {
    AdNetworkSettings s;
    const std::string path =
        settingsFile.empty() ? env.Get("SP_ADS_SETTINGS").value_or("") : settingsFile;
    if (!path.empty()) ApplyFile(s, path);
    ApplyEnvironment(s, env);
    return s;
}

}  // namespace Services::Ads
