#pragma once
// Builds the frame chooser screen under the canvas, hidden:
//   FramePanel/{title, exitBtn, scollRect/Viewport/Content/frames_0 .. frames_N-1, framePb}
// Each entry (and the inactive template framePb): {frame, lockBtn, changeBtn, watchAdsBtn,
// missionBtn}. The entries are cloned into the content at the panel's first showing, in one row
// that scrolls sideways. Every mission offers its mission button on a locked frame.
// Thread safety: main thread only.
#include <memory>
#include <vector>

namespace Engine {
class GameObject;
}
class FramePanel;
class MissionSt;

/// Creates the panel (hidden) under `canvas`; `missions` get a mission button when locked.
FramePanel* BuildFramePanel(Engine::GameObject* canvas,
                            std::vector<std::shared_ptr<const MissionSt>> missions);
