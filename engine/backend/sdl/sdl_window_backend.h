#pragma once
// The desktop backend: an SDL2 window with its renderer, SDL_ttf text, SDL_mixer audio (silent
// with --mute or without a sound card), FFmpeg video and mouse/touch/key input.
// Thread safety: main thread only.

#include <memory>

#include "engine/backend/backend.h"
#include "engine/backend/sdl/sdl_input.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

class SdlTextRasterizer;

class SdlWindowBackend final : public Backend {
public:
    SdlWindowBackend();
    ~SdlWindowBackend() override;

    bool Init(const BackendOptions& options) override;
    void Shutdown() override;
    void NewFrame() override;
    void ProcessEvents() override;
    bool IsHeadless() const override { return false; }
    RenderDevice& Render() override;
    TextRasterizer& Text() override;
    AudioDevice& Audio() override;
    VideoDecoderFactory VideoDecoders() const override;
    int DisplayRate() const override;
    std::string LastError() const override { return m_error; }

    /// Switches between windowed and desktop fullscreen (what F11 does).
    void ToggleFullscreen();
    /// Whether the window is fullscreen.
    bool IsFullscreen() const;
    /// Whether the engine's software renderer draws the frames (else SDL's renderer does).
    bool DrawsWithEngine() const { return m_drawsWithEngine; }
    /// The SDL window (null before Init).
    SDL_Window* Window() const { return m_window; }

private:
    /// Makes SDL's renderer (the GPU's, else SDL's software one); where only the software one
    /// can be had and `choice` leaves it to us, none is kept and the engine draws.
    bool CreateSdlRenderer(WindowRenderer choice, std::string& description);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    bool m_videoStarted = false;
    std::unique_ptr<RenderDevice> m_render;
    bool m_drawsWithEngine = false;
    std::unique_ptr<SdlTextRasterizer> m_text;
    std::unique_ptr<AudioDevice> m_audio;
    SdlInput m_input;
    std::string m_error;
    // The size to go back to when full screen ends.
    int m_windowedWidth = 0;
    int m_windowedHeight = 0;
    bool m_fullScreenHeld = false;  // the game held full screen at the last frame
};

}  // namespace Engine
