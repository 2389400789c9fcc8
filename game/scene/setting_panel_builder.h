#pragma once
// Builds the settings overlay under the canvas, hidden:
//   SettingPanel/box/{title, exitBtn, soundBtn, homeBtn, FrameBtn, shopBtn (hidden at start),
//                     privacyBtn, grownUpsBtn, termBtn}
// Thread safety: main thread only.
namespace Engine {
class GameObject;
}
class SettingPanel;

/// Creates the panel (hidden) under `canvas`.
SettingPanel* BuildSettingPanel(Engine::GameObject* canvas);
