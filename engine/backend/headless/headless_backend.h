#pragma once
// The offscreen twin of the window backend: the engine's software renderer drawing into a frame
// buffer of a fixed size (1920x1080 by default), silent audio, FFmpeg video. No display needed.
// Time is the engine core's virtual clock; input comes from tests or scripts via InputQueue.
// Thread safety: main thread only.

#include <memory>

#include "engine/backend/backend.h"

namespace Engine {

class SoftwareRenderDevice;
class SdlTextRasterizer;
class SilentAudioDevice;

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    bool Init(const BackendOptions& options) override;
    void Shutdown() override;
    void NewFrame() override {}
    void ProcessEvents() override;
    bool IsHeadless() const override { return true; }
    RenderDevice& Render() override;
    TextRasterizer& Text() override;
    AudioDevice& Audio() override;
    VideoDecoderFactory VideoDecoders() const override;
    std::string LastError() const override { return m_error; }

    /// The software render device, for tests and benchmarks that look into it.
    SoftwareRenderDevice& Software() { return *m_render; }
    /// The silent audio device, for tests that inspect voices.
    SilentAudioDevice& Silent() { return *m_audio; }

private:
    std::unique_ptr<SoftwareRenderDevice> m_render;
    std::unique_ptr<SdlTextRasterizer> m_text;
    std::unique_ptr<SilentAudioDevice> m_audio;
    std::string m_error;
};

}  // namespace Engine
