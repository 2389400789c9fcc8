#pragma once
// The parts every screen is built from. A screen is an object stretched over the canvas with a
// "safeArea" child kept on the screen's safe area above the ad banner's band; its header and its
// content go in there.
// Builds a screen's header bar: "backgroundUI" across the top of the screen's safe area with the
// header_bar art, "backBtn" at the left, "title" in the middle, and "shopBtn", "frameBtn",
// "settingBtn" at the right (the shop button is hidden on the header's first frame).
// Thread safety: main thread only.

#include <string>

namespace Engine {
class GameObject;
}  // namespace Engine
namespace Engine::UI {
class Image;
}  // namespace Engine::UI
class BackgroundUI;

struct HeaderDef {
    std::string title;
    bool backButton = true;                   // the home screen has nowhere to go back to
    bool frameButton = true;                  // the play screen offers no frame chooser
    Engine::UI::Image* background = nullptr;  // the image the header's screen paints
};

struct ScreenNodes {
    Engine::GameObject* root = nullptr;
    Engine::GameObject* safeArea = nullptr;
};

/// A screen object named `name` under `parent`, stretched, with its "safeArea".
ScreenNodes BuildScreenNodes(Engine::GameObject* parent, const std::string& name);

/// The room under the header: an object named `name` filling the safe area below the header bar.
Engine::GameObject* BuildRoomBelowHeader(Engine::GameObject* safeArea, const std::string& name);

/// Adds the header under `safeArea` and returns its component.
BackgroundUI* BuildHeader(Engine::GameObject* safeArea, const HeaderDef& def);
