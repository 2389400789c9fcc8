#pragma once
// Builders of the three small notices, each hidden under the canvas:
//   AdsInvalidPanel/box/{picture, message, exitBtn}     overlay (id 13)
//   MissionPanel/box/{picture, textContent, claim}      overlay (id 14)
//   LockPanel/box/{picture, message, exitBtn}           shown by the topic menu's lock handler
// Thread safety: main thread only.
namespace Engine {
class GameObject;
}
class AdsInvalidPanel;
class LockPanel;
class MissionPanel;

/// Creates the ads-not-available notice (hidden) under `canvas`.
AdsInvalidPanel* BuildAdsInvalidPanel(Engine::GameObject* canvas);
/// Creates the mission notice (hidden) under `canvas`.
MissionPanel* BuildMissionPanel(Engine::GameObject* canvas);
/// Creates the lock notice (hidden) under `canvas`.
LockPanel* BuildLockPanel(Engine::GameObject* canvas);
