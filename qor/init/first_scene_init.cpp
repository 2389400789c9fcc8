/*
 * Brings the game from its first frame to its next scene. Start() runs the steps in a fixed order:
 * the persistent host and the hooks first, then the dependency check, and last the services and
 * the scene change. The check's answer arrives on its own through a callback, so the scene may
 * already have changed by then.
 */
#include "qor/init/first_scene_init.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "qor/firebase/firebase_message_manager.h"
#include "qor/firebase/firebase_services.h"
#include "qor/firebase/ga_manager.h"
#include "qor/init/ddol.h"
#include "services/analytics/analytics_client.h"

namespace QOR::Common {

// Inside the initialisers' parentheses the names mean the parameters, which are left moved-from.
FirstSceneInit::FirstSceneInit(std::string nextScene, SetupHooks onSetup)
    : nextScene(std::move(nextScene)), onSetup(std::move(onSetup)) {}

void FirstSceneInit::Start() {
    Engine::Time::SetTargetFrameRate(60);
    DDOL::Instance()->Preload();
    for (const auto& hook : onSetup) {
        // Calling an empty std::function would throw, so unset hooks are skipped.
        if (hook) hook();
    }
    Engine::Application::SetAnalyticsInitializeOnStartup(false);
    Engine::Application::SetAnalyticsEnabled(false);
    Engine::Application::SetPerformanceReportingEnabled(false);
    Engine::Application::SetLimitUserTracking(false);
    Engine::Application::SetDeviceStatsEnabled(false);
    StartDependencyCheck();
    FinishStartUp();
}

void FirstSceneInit::StartDependencyCheck() {
    using Services::DependencyStatus;
    Services::AnalyticsClient* client = FirebaseLib::FirebaseServices::Analytics();
    if (!client) {
        Engine::Log::Error("Could not resolve all Firebase dependencies: no analytics client");
        // Marks the check as finished, not as passed; start-up carries on without a client.
        isDone = true;
        return;
    }
    // The answer may come after this scene is gone: DDOL hosts it, and only touches this
    // component while it lives.
    client->CheckAndFixDependenciesAsync().ContinueOnMainThread(
        DDOL::Instance()->handle(), [self = Engine::ObjectRef<FirstSceneInit>(this),
                                     client](const Services::Task<DependencyStatus>& task) {
            // A task without a result counts as UnavailableOther, so it takes the error branch
            // below.
            const DependencyStatus status =
                task.Result().value_or(DependencyStatus::UnavailableOther);
            const std::string name = Services::DependencyStatusName(status);
            Engine::Log::Info("Init Firebase: " + name);
            if (status != DependencyStatus::Available) {
                Engine::Log::Error("Could not resolve all Firebase dependencies: " + name);
            } else {
                client->DefaultInstance();
            }
            if (self) self->isDone = true;
        });
}

// The scene change comes last, once both services have been touched.
void FirstSceneInit::FinishStartUp() {
    FirebaseLib::FA::GAManager::Instance()->Preload();
    FirebaseLib::FCM::FirebaseMessageManager::Instance()->Preload();
    if (!nextScene.empty()) Engine::SceneManager::LoadScene(nextScene);
}

}  // namespace QOR::Common
