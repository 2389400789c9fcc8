#pragma once
// A window's frames drawn by the engine's software renderer and shown through one streaming
// texture of SDL's renderer: what a window without a GPU uses (SDL's renderer on llvmpipe, or
// its own software renderer, spends several times the CPU on the same frame).
// Thread safety: main thread only.

#include "engine/backend/software/software_render_device.h"
#include "engine/media/render_device.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace Engine {

class SdlSoftwareWindowDevice final : public RenderDevice {
public:
    /// Shows frames through the renderer (borrowed; it must outlive this device); the window
    /// gives the HiDPI scale.
    SdlSoftwareWindowDevice(SDL_Renderer* renderer, SDL_Window* window);
    ~SdlSoftwareWindowDevice() override;
    SdlSoftwareWindowDevice(const SdlSoftwareWindowDevice&) = delete;
    SdlSoftwareWindowDevice& operator=(const SdlSoftwareWindowDevice&) = delete;

    /// Starts a frame at the window's drawable size (a resize takes effect here).
    void BeginFrame(Color clearColor) override;
    void Submit(const DrawList& list) override;
    /// Copies the frame into the streaming texture and presents it.
    void EndFrame() override;
    /// The last frame drawn (any time: it is kept in memory).
    std::optional<Image> ReadPixels() override;
    PixelSize ScreenSize() const override;
    float DpiScale() const override;
    int CachedTextureCount() const override { return m_software.CachedTextureCount(); }
    void TrimTextureCache(int frames) override { m_software.TrimTextureCache(frames); }

    /// The renderer drawing the frames.
    SoftwareRenderDevice& Software() { return m_software; }

private:
    /// Makes the streaming texture the frame's size; false when SDL cannot.
    bool EnsureTexture(PixelSize size);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Window* m_window = nullptr;
    SoftwareRenderDevice m_software;
    SDL_Texture* m_texture = nullptr;
    PixelSize m_textureSize;
    std::uint32_t m_textureFormat = 0;
    bool m_failed = false;  // the texture could not be made (logged once)
};

}  // namespace Engine
