#include "qor/pim_ads/pim_ads_networking.h"

#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/screen.h"
#include "engine/io/device_info.h"
#include "engine/io/json_number.h"
#include "engine/io/json_record.h"
#include "engine/io/web_request.h"
#include "qor/ads/ads_log.h"
#include "qor/ads/const_value.h"
#include "qor/common/file_lib.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/pim_ads/pim_ads_config.h"
#include "qor/pim_ads/pim_ads_manager.h"

namespace QOR::Ads {
namespace {

using FCM = FirebaseLib::FCM::FirebaseMessageManager;

// Goes to the server as spelled, for record fields without a source and for country and region
// when the lookup fails.
constexpr const char* kUnknown = "Unknow";
// Posts kept for Init; beyond this (the network never starts) further ones are dropped.
constexpr std::size_t kMaxHeldPosts = 32;

struct NetworkingState {
    Engine::ObjectRef<Engine::Behaviour> host;
    bool enableLog = false;
    std::optional<PimAdsNetworking::DataPost> dataPost;
    bool isDataPostable = false;
    Engine::RoutineHandle waitPostDataCorou;
    bool isLookingUp = false;  // the IP lookup runs (one for every post waiting on it)
    bool initialised = false;  // Init has run once
    // Posts issued before Init (a click in the first moments of a run), sent after "token".
    struct HeldPost {
        std::string cmd;
        PimAdsNetworking::Completion onComplete;
        int adId = 0;
    };
    std::vector<HeldPost> heldPosts;
};

// One per process: the run's session with the in-house server (its token post, held posts).
NetworkingState& State() {
    static NetworkingState state;
    return state;
}

bool ConfigLog() {
    const PimAdsConfig* config = PimAdsManager::Config();
    return config && config->EnableLog();
}

// Reads the JSON back into a record so the push token can be masked. It works on a copy, and the
// text that is sent keeps the full token.
std::string BodyForLog(const std::string& data) {
    PimAdsNetworking::DataPost record;
    if (!Engine::FromJson(data, record)) return data;
    if (!record.Fb_token().empty()) record.SetFb_token(FCM::Mask(record.Fb_token()));
    return Engine::ToJson(record);
}

// The lookup's codes go into every post: one longer than any real code is taken as unknown.
std::string BoundedCode(const std::string& code, const char* name) {
    constexpr std::size_t kMaxCodeBytes = 64;
    if (code.size() <= kMaxCodeBytes) return code;
    AdsLog::LogError(ConstValue::PimAds, std::string("Get ip: \"") + name + "\" of " +
                                             std::to_string(code.size()) + " bytes; " + kUnknown +
                                             " is sent");
    return kUnknown;
}

void BuildUserRecord(bool success, const std::string& body) {
    AdsLog::Log(ConstValue::PimAds, std::string("Get ip: ") + (success ? "Success" : "Fail"),
                ConfigLog());
    std::string country = kUnknown, region = kUnknown;
    PimAdsNetworking::IpUser ip;
    if (success) {
        const Engine::JsonStatus status = Engine::FromJson(body, ip);
        for (const std::string& skipped : status.Skipped()) {
            AdsLog::LogError(ConstValue::PimAds, "Get ip: " + skipped);
        }
        if (status) {
            country = BoundedCode(ip.CountryCode(), "countryCode");
            region = BoundedCode(ip.Region(), "region");
        } else {
            AdsLog::LogError(ConstValue::PimAds, "Get ip: unreadable answer: " + status.Error());
        }
    }
    State().dataPost.emplace(country, region);
    State().isDataPostable = true;
    State().isLookingUp = false;
}

}  // namespace

// Takes a snapshot of the device at this moment: the push token is copied once and does not follow
// a later change. A 1080 by 1920 screen is written as "1080x1920".
PimAdsNetworking::DataPost::DataPost(std::string countryCode, std::string regionCode)
    : device_id(Engine::DeviceInfo::DeviceUniqueIdentifier()),
      email(PlaceholderEmail),
      country_code(std::move(countryCode)),
      region_code(std::move(regionCode)),
      year_of_birth("2020"),
      gender("m"),
      device_type(Engine::DeviceInfo::DeviceType()),
      brand(kUnknown),
      manufacturer(kUnknown),
      os_system(Engine::DeviceInfo::OperatingSystem()),
      os_version(kUnknown),
      screen_resolution(std::to_string(Engine::Screen::width()) + "x" +
                        std::to_string(Engine::Screen::height())),
      fb_token(FCM::Instance()->UserToken()),
      fb_topic("Game") {
    const PimAdsConfig* config = PimAdsManager::Config();
    // Without a configuration the id is sent as "0".
    game_store_id = std::to_string(config ? config->GameStoreId() : 0);
}

bool PimAdsNetworking::IsSendTracking() {
    // Outside the editor tracking is always on; the configuration switch matters only inside it.
    if (!Engine::Application::isEditor()) return true;
    const PimAdsConfig* config = PimAdsManager::Config();
    return config && config->SendTrackingWhileEditor();
}

void PimAdsNetworking::Init(Engine::Behaviour* host, bool enableLog, Completion onComplete) {
    State().host = host;
    State().enableLog = enableLog;
    State().initialised = true;
    PostData(ConstValue::Token, std::move(onComplete));
    auto held = std::move(State().heldPosts);
    State().heldPosts.clear();
    for (auto& post : held) PostData(post.cmd, std::move(post.onComplete), post.adId);
}

void PimAdsNetworking::PostData(const std::string& cmd, Completion onComplete, int adId) {
    if (cmd != ConstValue::AdGet && !IsSendTracking()) {
        if (onComplete) onComplete(true, "No send tracking");
        return;
    }
    Engine::Behaviour* host = State().host.Get();
    if (!State().initialised && State().heldPosts.size() < kMaxHeldPosts) {
        State().heldPosts.push_back({cmd, std::move(onComplete), adId});
        return;
    }
    if (!host || !host->IsActiveAndEnabled()) {
        AdsLog::LogError(ConstValue::PimAds, "Post " + cmd + " dropped: no active host");
        if (onComplete) onComplete(false, "No host");
        return;
    }
    // Every post waits for the user record and is then sent: a post issued while the record is
    // being built is never dropped, and one lookup serves all of them.
    State().waitPostDataCorou =
        host->StartRoutine(WaitPostData([cmd, onComplete = std::move(onComplete), adId] {
            const PimAdsConfig* config = PimAdsManager::Config();
            Engine::Behaviour* requestHost = State().host.Get();
            if (!config || !requestHost) return;
            requestHost->StartRoutine(RequestServer(cmd, RequestMethob::POST,
                                                    Engine::ToJson(*State().dataPost),
                                                    config->ApiKey(), onComplete, adId));
        }));
}

Engine::Routine PimAdsNetworking::WaitPostData(std::function<void()> onComplete) {
    if (!State().isDataPostable && !State().isLookingUp) {
        State().isLookingUp = true;
        const PimAdsConfig* config = PimAdsManager::Config();
        const std::string lookup = config ? config->IpLookupUrl() : std::string();
        if (lookup.empty() || !PimAdsConfig::IsDownloadable(lookup)) {
            AdsLog::LogError(ConstValue::PimAds, "Get ip: no usable lookup URL");
            BuildUserRecord(false, {});
        } else {
            Common::FileLib::DownloadText(State().host.Get(), lookup, &BuildUserRecord, nullptr,
                                          MaxLookupBytes);
        }
    }
    if (!State().isDataPostable) {
        co_await Engine::WaitUntil([] { return State().isDataPostable; });
    }
    if (onComplete) onComplete();
}

Engine::Routine PimAdsNetworking::RequestServer(std::string cmd, RequestMethob requestMethob,
                                                std::string data, std::string header,
                                                Completion onComplete, int adId) {
    const bool log = ConfigLog();
    AdsLog::Log("Request-" + cmd, BodyForLog(data), log);
    const PimAdsConfig* config = PimAdsManager::Config();
    const std::string url = (config ? config->URL() : std::string()) + "/" + cmd +
                            "/?access_token=" + header +
                            (adId > 0 ? "&ad_id=" + std::to_string(adId) : std::string());
    if (!config || !PimAdsConfig::IsSecureEnough(url)) {
        const std::string error = "Refused to send the access key to " + MaskAccessToken(url) +
                                  ": the server must be https (or http on 127.0.0.1)";
        AdsLog::LogError(ConstValue::PimAds, error);
        if (onComplete) onComplete(false, error);
        co_return;
    }
    if (requestMethob == RequestMethob::PUT) {
        AdsLog::LogError(ConstValue::PimAds, "Request-" + cmd + ": PUT is not supported");
        if (onComplete) onComplete(false, "PUT is not supported");
        co_return;
    }
    auto request = requestMethob == RequestMethob::POST ? Engine::WebRequest::Post(url, data)
                                                        : Engine::WebRequest::Get(url);
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetMaxBytes(MaxAnswerBytes);
    AdsLog::Log("URL", MaskAccessToken(url), log);
    request->Send();
    co_await Engine::WaitUntil([&request] { return request->IsDone(); });
    const std::string body(request->Text());
    switch (request->Result()) {
        case Engine::WebRequestResult::ConnectionError:
            AdsLog::LogError(ConstValue::PimAds, PimAdsNetworking::RedactSecrets(request->Error()));
            if (onComplete) onComplete(false, request->Error());
            co_return;
        case Engine::WebRequestResult::ProtocolError:
            AdsLog::LogError(ConstValue::PimAds, PimAdsNetworking::RedactSecrets(body));
            if (onComplete) onComplete(false, body);
            co_return;
        default:
            break;
    }
    AdsLog::Log(ConstValue::PimAds, PimAdsNetworking::RedactSecrets(body), State().enableLog);
    const std::optional<long long> code = AnswerCode(body);
    if (!code) {
        AdsLog::LogError(ConstValue::PimAds, "Answer to " + cmd + " has no \"code\": " +
                                                 PimAdsNetworking::RedactSecrets(body));
        if (onComplete) onComplete(false, body);
        co_return;
    }
    if (*code != 200) {
        AdsLog::LogError(ConstValue::PimAds,
                         "Answer to " + cmd + " has code " + std::to_string(*code));
    }
    if (onComplete) onComplete(*code == 200, body);
}

std::optional<long long> PimAdsNetworking::AnswerCode(const std::string& body) {
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find("code");
    if (it == json.end()) return std::nullopt;
    const Engine::CheckedNumber<long long> code =
        it->is_string() ? Engine::CheckedInteger<long long>(it->get_ref<const std::string&>())
                        : Engine::JsonInteger<long long>(*it);
    if (!code.value) {
        AdsLog::LogError(ConstValue::PimAds, "Answer \"code\" " + it->dump() + " is " +
                                                 Engine::DescribeFault(code.fault) +
                                                 "; taken as absent");
    }
    return code.value;
}

// Points into the shared state, so the pointer must not be kept across Reset.
const PimAdsNetworking::DataPost* PimAdsNetworking::UserRecord() {
    return State().dataPost ? &*State().dataPost : nullptr;
}

bool PimAdsNetworking::IsDataPostable() {
    return State().isDataPostable;
}

std::string PimAdsNetworking::RedactSecrets(std::string text) {
    // A server may echo the key or the token back in an answer or an error.
    const PimAdsConfig* config = PimAdsManager::Config();
    const std::string key = config ? config->ApiKey() : std::string();
    const std::string token = State().dataPost ? State().dataPost->Fb_token() : std::string();
    for (const std::string& secret : {key, token}) {
        // An empty search text matches at every position, so without this skip the loop below
        // would not end.
        if (secret.empty()) continue;
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), "***");
        }
    }
    return text;
}

// Keeps whatever follows the value, so "access_token=abc&x=1" becomes "access_token=***&x=1". A
// URL without the parameter is returned unchanged.
std::string PimAdsNetworking::MaskAccessToken(const std::string& url) {
    constexpr std::string_view key = "access_token=";
    const auto at = url.find(key);
    if (at == std::string::npos) return url;
    const auto valueStart = at + key.size();
    const auto valueEnd = url.find_first_of("&#", valueStart);
    return url.substr(0, valueStart) + "***" +
           (valueEnd == std::string::npos ? std::string() : url.substr(valueEnd));
}

void PimAdsNetworking::Reset() {
    // Drops the user record, the host and the held posts, whose completions are not called. Posts
    // made afterwards are held again until the next Init.
    State() = NetworkingState{};
}

}  // namespace QOR::Ads
