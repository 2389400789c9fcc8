#pragma once
// Builds the shop screen under the canvas, hidden:
//   ShopPanel/{title, exitBtn, removeAds, normalPack, premium}
// Thread safety: main thread only.
namespace Engine {
class GameObject;
}
class ShopPanel;

/// Creates the panel (hidden) under `canvas`.
ShopPanel* BuildShopPanel(Engine::GameObject* canvas);
