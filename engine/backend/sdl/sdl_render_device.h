#pragma once
// RenderDevice over an SDL_Renderer: a window's GPU renderer (or SDL's software one, when asked
// for; the window draws with SoftwareRenderDevice there by default).
// Thread safety: main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/media/render_device.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace Engine {

struct DrawCommand;
class Texture;

class SdlRenderDevice final : public RenderDevice {
public:
    /// Draws through the renderer (borrowed; it must outlive this device). The window, when
    /// given, is used for the HiDPI scale.
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    void BeginFrame(Color clearColor) override;
    void Submit(const DrawList& list) override;
    void EndFrame() override;
    std::optional<Image> ReadPixels() override;
    PixelSize ScreenSize() const override;
    float DpiScale() const override;
    int CachedTextureCount() const override { return static_cast<int>(m_cache.size()); }
    void TrimTextureCache(int frames) override;

    /// Frees every cached texture copy (before the renderer goes away).
    void ReleaseTextures();
    /// Draw calls made in the last frame (for statistics and benchmarks).
    int DrawCallCount() const { return m_drawCalls; }

private:
    // SDL's copy of a texture, by id.
    struct CachedTexture {
        std::weak_ptr<const void> lifetime;  // expires with the texture: the entry is freed
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;  // the texture version `texture` holds
        int width = 0;              // size of `texture`
        int height = 0;
        std::uint64_t lastFrame = 0;
        bool opaque = false;  // every pixel has alpha 255
    };

    void Draw(const DrawCommand& command);
    void ApplyClip(const DrawCommand& command);
    bool DrawSolidRect(const DrawCommand& command);
    bool DrawTexturedRect(const DrawCommand& command, CachedTexture& texture);
    void DrawGeometry(const DrawCommand& command, CachedTexture* texture);
    CachedTexture* Prepare(const Texture& texture);
    bool Upload(CachedTexture& entry, const Texture& source);
    void DestroySdlCopy(CachedTexture& entry);
    void FreeDestroyedTextures();

    SDL_Renderer* m_renderer = nullptr;
    SDL_Window* m_window = nullptr;
    std::unordered_map<std::uint64_t, CachedTexture> m_cache;
    std::uint64_t m_frame = 0;
    PixelSize m_frameSize;
    bool m_clipOn = false;
    int m_clip[4] = {0, 0, 0, 0};
    int m_drawCalls = 0;
    std::uint32_t m_textureFormat = 0;  // SDL pixel format of SDL's copies
};

}  // namespace Engine
