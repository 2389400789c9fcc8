/*
 * Turns ad and purchase events into names and passes them to the analytics client, under two
 * switches read from a JSON settings asset. One process-wide slot holds a private copy of that
 * asset; Instance() fills it on demand and lends out a separate default object while it stays
 * empty. The Track methods only build a name and go through LogEvent, which writes the debug line
 * first and then checks the sending switch and the client.
 */
#include "qor/firebase/ga_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "qor/firebase/firebase_services.h"

namespace QOR::FirebaseLib::FA {
namespace {
// Holds null until a load succeeds and again after Unload. The returned reference lets callers
// refill or reset the slot itself.
std::unique_ptr<GAManager>& instance() {
    static std::unique_ptr<GAManager> loaded;
    return loaded;
}

// Stands in for a missing asset with the switches of a new one.
GAManager& fallback() {
    static GAManager defaults;
    return defaults;
}

// Keeps `current` when the key is absent or not a boolean: {"debug":1,"sendTracking":false} leaves
// debug true and turns sendTracking off.
bool ReadSwitch(const nlohmann::json& json, const char* key, bool current) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_boolean()) return current;
    return it->get<bool>();
}
}  // namespace

std::unique_ptr<GAManager> GAManager::Parse(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next check covers both bad syntax and other JSON kinds.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return nullptr;
    auto asset = std::make_unique<GAManager>();
    asset->debug = ReadSwitch(json, "debug", asset->debug);
    asset->sendTracking = ReadSwitch(json, "sendTracking", asset->sendTracking);
    return asset;
}

GAManager* GAManager::Instance() {
    if (!instance()) InitializeFirebaseAnalytics();
    return instance() ? instance().get() : &fallback();
}

void GAManager::InitializeFirebaseAnalytics() {
    Engine::Resources::RegisterLoader<GAManager>(&GAManager::Parse);
    if (const GAManager* asset = Engine::Resources::Load<GAManager>(AssetName)) {
        // A copy of our own: the resource cache may be cleared while the service lives on. A
        // second initialisation updates that copy, so loggers handed out earlier stay valid.
        if (instance()) {
            *instance() = *asset;
        } else {
            instance() = std::make_unique<GAManager>(*asset);
        }
    } else {
        Engine::Log::Error("Missing GA setting SO in Resources folder");
    }
    // Runs whether or not the asset loaded and without looking at sendTracking, which only holds
    // back calls made through this class.
    if (auto* client = FirebaseServices::Analytics()) client->SetAnalyticsCollectionEnabled(true);
}

// Destroys the copy, so pointers to it that Instance() returned must not be used afterwards; the
// fallback object is untouched.
void GAManager::Unload() {
    instance().reset();
}

void GAManager::WriteEventLine(const std::string& name) const {
    if (debug) Engine::Log::Info("<color=yellow>GA log:</color> " + name);
}

void GAManager::LogEvent(const std::string& name,
                         const std::vector<Services::AnalyticsParameter>& parameters) {
    WriteEventLine(name);
    if (!sendTracking) return;
    if (auto* client = FirebaseServices::Analytics()) client->LogEvent(name, parameters);
}

void GAManager::LogEvent(const std::string& name,
                         const std::optional<Services::AnalyticsParameter>& parameter) {
    WriteEventLine(name);
    if (!sendTracking) return;
    Services::AnalyticsClient* client = FirebaseServices::Analytics();
    if (!client) return;
    if (parameter) {
        client->LogEvent(name, {*parameter});
    } else {
        client->LogEvent(name);
    }
}

// The underscore joins the two only in the log line; the client gets name and property apart.
void GAManager::SetUserProperties(const std::string& name, const std::string& property) {
    if (debug) Engine::Log::Info("<color=blue>GA properties:</color> " + name + "_" + property);
    if (!sendTracking) return;
    if (auto* client = FirebaseServices::Analytics()) client->SetUserProperty(name, property);
}

void GAManager::TrackPosInterAds(const std::string& pos) {
    LogEvent(std::string(EventName::Interstitial_Pos) + "_" + pos);
}

// The network goes before the position, the reverse of the parameters: ("home", "netA") gives
// "inter_show_netA_home".
void GAManager::TrackShowInterAds(const std::string& showPos, const std::string& adsNet) {
    LogEvent(std::string(EventName::Interstitial_Show) + "_" + adsNet + "_" + showPos);
}

void GAManager::TrackClickInterAds() {
    LogEvent(EventName::Interstitial_Click);
}

void GAManager::TrackDisplayRewardVideoAds(const std::string& displayPos) {
    LogEvent(std::string(EventName::RewardVideo_Pos) + "_" + displayPos);
}

void GAManager::TrackShowRewardVideoAds(const std::string& showPos, const std::string& adsNet) {
    LogEvent(std::string(EventName::RewardVideo_Show) + "_" + adsNet + "_" + showPos);
}

void GAManager::TrackClickVideoRewardAds() {
    LogEvent(EventName::RewardVideo_Click);
}

void GAManager::TrackPosRewardInterAds(const std::string& pos) {
    LogEvent(std::string(EventName::RewardInter_Pos) + "_" + pos);
}

void GAManager::TrackShowRewardInterAds(const std::string& showPos) {
    LogEvent(std::string(EventName::RewardInter_Show) + "_" + showPos);
}

void GAManager::TrackShowIcons() {
    LogEvent(EventName::Icons_Display);
}

void GAManager::TrackClickIcons() {
    LogEvent(EventName::Icons_Click);
}

void GAManager::TrackShowNative() {
    LogEvent(EventName::Native_Display);
}

void GAManager::TrackClickNative() {
    LogEvent(EventName::Native_Click);
}

void GAManager::TrackShowRemoveAds() {
    // Both parts are char pointers, so the first must become a std::string before + can join them.
    LogEvent(std::string(EventName::IAP) + "_" + EventName::Show_Remove_ads);
}

void GAManager::TrackBuyRemoveAds() {
    LogEvent(std::string(EventName::IAP) + "_" + EventName::Remove_Ads);
}

}  // namespace QOR::FirebaseLib::FA
