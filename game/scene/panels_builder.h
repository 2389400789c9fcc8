#pragma once
// Builds every overlay panel and panel screen of the game scene under the canvas, all hidden, and
// hands each to the navigator under its panel id (the lock notice, which has none, as its lock
// panel). They stack in this order until one is brought to the front: the frame chooser, shop
// and special-picture offer (screens), then the success, reward, settings, mission,
// ads-not-available, lock and question overlays.
// Thread safety: main thread only.
#include <memory>
#include <vector>

namespace Engine {
class GameObject;
}
class GUIManager;
class MissionSt;

/// Creates every panel (hidden) under `canvas` and assigns them to `navigator`; every mission of
/// `missions` offers its mission button on a locked frame.
void BuildPanels(GUIManager& navigator, Engine::GameObject* canvas,
                 const std::vector<std::shared_ptr<const MissionSt>>& missions);
