/*
 * Sends the game's analytics events through the shared client. Start schedules CheckDependencies,
 * which logs the level-start event once the client reports its dependencies as available;
 * OnDestroy logs the level-end event. The event methods at the end pair a fixed prefix with a name
 * and go through Send, which drops the event when there is no network or no client.
 */
#include "game/manager/firebase_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/network_reachability.h"
#include "engine/tween/tweens.h"
#include "qor/firebase/firebase_services.h"
#include "services/analytics/analytics_client.h"

namespace {
constexpr float kCheckDelaySeconds = 0.5f;

// Looked up anew at each use and may be null, so callers test it.
Services::AnalyticsClient* Client() {
    return QOR::FirebaseLib::FirebaseServices::Analytics();
}
}  // namespace

void FirebaseManager::Awake() {
    if (!s_instance) s_instance = this;
}

void FirebaseManager::Start() {
    // A delayed call of the tweening facility, on real time: it runs even if this component is
    // disabled meanwhile, and touches only the analytics client.
    Engine::Tweens::DelayedCall(kCheckDelaySeconds, &CheckDependencies, true);
}

void FirebaseManager::OnDestroy() {
    // Goes straight to the client, so the network check in Send does not apply, and it is sent
    // whether or not the level-start event was.
    if (auto* client = Client()) client->LogEvent(Services::AnalyticsNames::EventLevelEnd);
}

void FirebaseManager::CheckDependencies() {
    using Services::DependencyStatus;
    Services::AnalyticsClient* client = Client();
    if (!client) return;
    // No owner: the answer only touches the analytics client, which outlives every scene.
    client->CheckAndFixDependenciesAsync().ContinueOnMainThread(
        Engine::Handle{}, [client](const Services::Task<DependencyStatus>& task) {
            // A task without a result counts as UnavailableOther and so ends in the error log.
            const DependencyStatus status =
                task.Result().value_or(DependencyStatus::UnavailableOther);
            if (status == DependencyStatus::Available) {
                client->LogEvent(Services::AnalyticsNames::EventLevelStart);
                client->DefaultInstance();
                return;
            }
            Engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                               Services::DependencyStatusName(status));
        });
}

// Works on its own copy: "Shape by Shape" comes back as "Shape_by_Shape".
std::string FirebaseManager::Underscored(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void FirebaseManager::Send(const char* prefix, const std::string& name) {
    if (Engine::NetworkReachability::Current() == Engine::Reachability::NotReachable) return;
    const std::string replaced = Underscored(name);
    Engine::Log::Info("Firebase Event: " + replaced);
    // Only the name was underscored, so a prefix must already be free of spaces: "Choose_Mode_"
    // with "Hidden Shape" gives "Choose_Mode_Hidden_Shape". The log line above shows the name
    // without its prefix.
    if (auto* client = Client()) client->LogEvent(prefix + replaced);
}

void FirebaseManager::Win(const std::string& name_) {
    Send("Win_Picture_", name_);
}

void FirebaseManager::WatchAdsFrame(const std::string& name_) {
    Send("Reward_Ads_Frame_", name_);
}

void FirebaseManager::MissionFrame(const std::string& name_) {
    Send("Mission_Frame_", name_);
}

void FirebaseManager::GetSpecialPicture(const std::string& name_) {
    Send("Open_Special_", name_);
}

void FirebaseManager::ChooseFrame(const std::string& name_) {
    Send("Choose_Frame_", name_);
}

void FirebaseManager::ChooseTopic(const std::string& name_) {
    Send("Choose_Topic_", name_);
}

void FirebaseManager::ChooseLevel(const std::string& name_) {
    Send("Choose_Level_", name_);
}

void FirebaseManager::ChooseMode(const std::string& name_) {
    Send("Choose_Mode_", name_);
}

// The lower-case p is part of the event name sent, so changing it would start a separate event.
void FirebaseManager::CompletePicture(const std::string& name_) {
    Send("Complete_picture_", name_);
}

void FirebaseManager::ShowInter(const std::string& name_) {
    Send("Show_Inter_", name_);
}
