#pragma once
// The browser backend: SDL2's canvas window with its renderer (WebGL, or SDL's software renderer
// when the page asks for it), SDL_ttf text, SDL_mixer sound through Web Audio, video through the
// browser's own decoder (web_video_decoder.h), and the page's own facts (device pixel ratio,
// safe-area insets, the browser's back gesture).
// Thread safety: main thread only (the browser's main thread, in animation frames).

#include <memory>

#include "engine/backend/backend.h"
#include "engine/backend/sdl/sdl_input.h"

struct SDL_Window;
struct SDL_Renderer;

namespace Engine {

class DeferredAudioDevice;
class SdlTextRasterizer;

class WebBackend final : public Backend {
public:
    WebBackend();
    ~WebBackend() override;

    bool Init(const BackendOptions& options) override;
    void Shutdown() override;
    void NewFrame() override;
    void ProcessEvents() override;
    bool IsHeadless() const override { return false; }
    RenderDevice& Render() override;
    TextRasterizer& Text() override;
    AudioDevice& Audio() override;
    VideoDecoderFactory VideoDecoders() const override;
    std::string LastError() const override { return m_error; }

private:
    bool CreateRenderer(WindowRenderer choice);
    // Opens the sound output at the player's first press: browsers start Web Audio only then.
    void StartSoundOnFirstPress(const std::vector<InputEvent>& events);
    void UpdateSafeArea();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    bool m_videoStarted = false;
    std::unique_ptr<RenderDevice> m_render;
    std::unique_ptr<SdlTextRasterizer> m_text;
    std::unique_ptr<AudioDevice> m_audio;
    DeferredAudioDevice* m_deferredAudio = nullptr;  // m_audio until sound started, else null
    SdlInput m_input;
    PixelSize m_safeAreaFor{};  // the canvas size the safe area was last set for
    std::string m_error;
};

}  // namespace Engine
