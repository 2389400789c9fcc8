#pragma once
// Builders of the two panels of a completion and of an unlock, each a hidden overlay under the
// canvas:
//   SuccesPanel/mainPage/{background, picture, backBtn, nextBtn, confetti, sparkerRainbow}
//   RewardPanel/{background, picture, claimBtn, confetti, sparkerRainbow}
// and of the special-picture unlock offer, a hidden screen:
//   OpenSpecialPanel/{title, preview, backBtn, watchAdsBtn}
// Thread safety: main thread only.
namespace Engine {
class GameObject;
}
class OpenSpecialPanel;
class RewardPanel;
class SuccessPanel;

/// Creates the success panel (hidden) under `canvas`.
SuccessPanel* BuildSuccessPanel(Engine::GameObject* canvas);
/// Creates the reward panel (hidden) under `canvas`.
RewardPanel* BuildRewardPanel(Engine::GameObject* canvas);
/// Creates the special-picture unlock offer (hidden) under `canvas`.
OpenSpecialPanel* BuildOpenSpecialPanel(Engine::GameObject* canvas);
