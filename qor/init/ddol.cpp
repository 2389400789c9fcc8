/*
 * Creates one root object on demand and turns the engine's callbacks on its component into events,
 * so code without a component can subscribe.
 */
#include "qor/init/ddol.h"

#include "engine/core/game_object.h"

namespace QOR::Common {

DDOL* DDOL::Instance() {
    Setup();
    return _instance.Get();
}

void DDOL::Setup() {
    if (_instance) return;
    Engine::GameObject* root = Engine::GameObject::Create("DDOL");
    _instance = root->AddComponent<DDOL>();
    // Without this the next scene load would destroy the root and its subscriptions.
    Engine::DontDestroyOnLoad(root);
}

void DDOL::Update() {
    OnUpdateE.Raise();
}

void DDOL::OnApplicationPause(bool paused) {
    OnApplicationPauseE.Raise(paused);
}

void DDOL::OnApplicationQuit() {
    OnApplicationQuitE.Raise();
}

}  // namespace QOR::Common
