#pragma once
// The browser's canvas as the output of the engine's software-drawn frames: the changed part of
// each frame is put straight from the game's memory into the canvas's 2D context.
// Thread safety: main thread only (the page's canvas).

#include "engine/backend/sdl/sdl_software_window_device.h"

namespace Engine {

class CanvasFrameOutput final : public FrameOutput {
public:
    bool Show(const std::uint32_t* frame, PixelSize size, const FrameBox& box) override;

private:
    bool m_failed = false;  // the canvas gave no 2D context (logged once)
};

}  // namespace Engine
