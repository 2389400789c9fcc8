#include "qor/firebase/firebase_message_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "qor/firebase/firebase_services.h"
#include "qor/init/ddol.h"
#include "services/push_messaging/push_messaging_client.h"

namespace QOR::FirebaseLib::FCM {
namespace {
std::unique_ptr<FirebaseMessageManager>& instance() {
    static std::unique_ptr<FirebaseMessageManager> loaded;
    return loaded;
}
}  // namespace

std::unique_ptr<FirebaseMessageManager> FirebaseMessageManager::Parse(const std::string& text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return nullptr;
    return std::make_unique<FirebaseMessageManager>();
}

FirebaseMessageManager* FirebaseMessageManager::Instance() {
    if (!instance()) InitializeFCM();
    return instance().get();
}

void FirebaseMessageManager::InitializeFCM() {
    // Once per run: a second initialisation keeps the service and the token it asked for first
    // (its routines and waiters on DDOL hold it, and the token is not renewed during a run).
    if (instance()) return;
    Engine::Resources::RegisterLoader<FirebaseMessageManager>(&FirebaseMessageManager::Parse);
    if (const auto* asset = Engine::Resources::Load<FirebaseMessageManager>(AssetName)) {
        instance() = std::make_unique<FirebaseMessageManager>(*asset);
    } else {
        // The asset only holds the run's token state, so a built-in one serves as well.
        Engine::Log::Error("Missing FCM setting SO in Resources folder");
        instance() = std::make_unique<FirebaseMessageManager>();
    }
    QOR::Common::DDOL::Instance()->StartRoutine(instance()->GetTokenAsync());
}

void FirebaseMessageManager::Unload() {
    instance().reset();
}

void FirebaseMessageManager::CheckAndGetToken(TokenCallback onTokenReady) {
    QOR::Common::DDOL::Instance()->StartRoutine(WaitTokenAsync(std::move(onTokenReady)));
}

Engine::Routine FirebaseMessageManager::GetTokenAsync() {
    isTokenReady = false;
    Services::PushMessagingClient* client = FirebaseServices::Messaging();
    if (!client) co_return;
    const Services::Task<std::string> task = client->GetTokenAsync();
    // Captures a pointer to the frame's task: GCC 12 destroys by-value captures with
    // destructors in a co_await operand twice.
    const Services::Task<std::string>* pending = &task;
    co_await Engine::WaitUntil([pending] { return pending->IsCompleted(); });
    const std::optional<std::string> token = task.Result();
    if (!token) {
        Engine::Log::Error("FCM token request failed: " + task.Error());
        co_return;
    }
    userToken = *token;
    isTokenReady = true;
    Engine::Log::Info("FCM token ready: " + Mask(userToken));
}

Engine::Routine FirebaseMessageManager::WaitTokenAsync(TokenCallback onTokenReady) {
    co_await Engine::WaitUntil([this] { return isTokenReady; });
    if (onTokenReady) onTokenReady(userToken);
}

std::string FirebaseMessageManager::Mask(const std::string& token) {
    constexpr std::size_t kShown = 4;
    if (token.size() <= kShown * 2) return "***";
    return token.substr(0, kShown) + "...";
}

}  // namespace QOR::FirebaseLib::FCM
