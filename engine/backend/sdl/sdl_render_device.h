#pragma once
// RenderDevice over an SDL_Renderer: the window's renderer or the headless software renderer.
// Thread safety: main thread only. With a surface, the blits drawn straight into it are queued
// and drawn in a batch when SDL needs the surface next (its own drawing, read-back) or the draw
// list ends, their rows shared with one private helper thread (RowSplitter).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/argb_blit.h"
#include "engine/backend/sdl/row_splitter.h"
#include "engine/backend/sdl/sdl_scaled_copies.h"
#include "engine/media/render_device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace Engine {

struct DrawCommand;
class Texture;

class SdlRenderDevice final : public RenderDevice {
public:
    /// Draws through the renderer (borrowed; it must outlive this device). The window, when
    /// given, is used for the HiDPI scale. `surface`, when given, is the surface a software
    /// renderer draws into; when it is ABGR8888 (the byte order of Texture's pixels) sprites are
    /// blended straight into it from their textures, without copies.
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface = nullptr);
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
    /// Number of textures SDL holds a copy of (with a surface, only those SDL itself draws).
    int SdlCopyCount() const;
    /// Number of pre-scaled copies kept (software renderer only).
    int ScaledCopyCount() const { return m_scaled.Count(); }
    /// Draw calls made in the last frame (for statistics and benchmarks).
    int DrawCallCount() const { return m_drawCalls; }
    /// Threads drawing the blits straight into the surface: 1, or 2 with the helper (the
    /// default where the machine has two cores); the pictures are the same either way.
    void SetDrawThreads(int threads);
    /// Threads drawing the blits straight into the surface now (1 or 2).
    int DrawThreads() const { return m_rows.HasHelper() ? 2 : 1; }

private:
    // What the renderer keeps per texture, by id. With a surface the sprite is drawn straight
    // from the texture's own pixels, so nothing is copied unless SDL itself must draw it.
    struct CachedTexture {
        std::weak_ptr<const void> lifetime;  // expires with the texture: the entry is freed
        SDL_Texture* texture = nullptr;      // SDL's copy: always on a window, else made on demand
        std::uint64_t version = 0;     // the texture version `opaque` and `premultiplied` follow
        std::uint64_t sdlVersion = 0;  // the texture version `texture` holds
        int width = 0;                 // the texture's size at `version`
        int height = 0;
        int sdlWidth = 0;  // size of `texture`
        int sdlHeight = 0;
        std::uint64_t lastFrame = 0;
        bool opaque = false;                       // every pixel has alpha 255
        const std::uint32_t* pixels = nullptr;     // with a surface: the texture's pixel words
        std::vector<std::uint32_t> premultiplied;  // made on a turned draw, freed when idle
        std::uint64_t lastTurnedFrame = 0;         // the last frame it was drawn turned
    };

    // A drawing into the surface, waiting for the batch: an upright blit (Over), a transformed
    // one, or a filled box (the frame's clear and solid rectangles).
    struct SurfaceJob {
        enum class Kind { Blit, Transformed, Fill };
        Kind kind = Kind::Blit;
        std::uint32_t modulate = 0;          // fills: the colour
        bool blend = false;                  // fills: blended (else the colour is set)
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // destination box, clipped
        const std::uint32_t* src = nullptr;  // upright: the pixel drawn at (x0, y0), or packed
        int srcPitch = 0;
        bool opaque = false;
        bool premultiplied = false;  // upright: src is premultiplied (a pre-scaled copy)
        const ArgbBlit::RowSpan* spans = nullptr;  // premultiplied and packed: row y0's span
        int spanX = 0;                             // the spans' column drawn at x0
        ArgbBlit::Region region;  // transformed: the premultiplied source and its mapping
        ArgbBlit::Mapping mapping;
        bool bilinear = false;
    };
    struct JobBatch;

    /// Draws the queued surface blits (before SDL touches the surface again).
    void FlushSurface();
    /// Queues a box filled with a colour (clipped to the surface and the clip rect when `clip`).
    void FillSurface(int x0, int y0, int x1, int y1, std::uint32_t colour, bool blend, bool clip);
    /// Narrows the job's box to the surface and, with `clip`, to the clip rect; false when
    /// nothing is left to draw.
    bool ClipBox(SurfaceJob& job, bool clip) const;
    /// Whether the job draws every pixel of the surface opaquely (what lies under it is hidden).
    bool CoversSurface(const SurfaceJob& job) const;
    void Draw(const DrawCommand& command);
    void ApplyClip(const DrawCommand& command);
    bool DrawSolidRect(const DrawCommand& command);
    bool DrawTexturedRect(const DrawCommand& command, CachedTexture& texture);
    bool DrawTransformed(const DrawCommand& command, CachedTexture& texture);
    void DrawGeometry(const DrawCommand& command, CachedTexture* texture);
    CachedTexture* Prepare(const Texture& texture);
    SDL_Texture* SdlTexture(CachedTexture& entry, const Texture& source);
    bool UploadSdlTexture(CachedTexture& entry, const Texture& source);
    void DestroySdlCopy(CachedTexture& entry);
    void FreeDestroyedTextures();
    // The premultiplied pixels turned draws sample (made when needed).
    const std::uint32_t* PremultipliedPixels(CachedTexture& entry);
    void FreeIdlePremultiplied();
    void BlitToSurface(const std::uint32_t* pixels, int pitch, int sx, int sy, int w, int h, int dx,
                       int dy, std::uint32_t modulate, bool opaque, bool premultiplied,
                       const ArgbBlit::RowSpan* spans);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Window* m_window = nullptr;
    std::unordered_map<std::uint64_t, CachedTexture> m_cache;
    std::uint64_t m_frame = 0;
    PixelSize m_frameSize;
    bool m_clipOn = false;
    int m_clip[4] = {0, 0, 0, 0};
    int m_drawCalls = 0;
    std::uint32_t m_textureFormat = 0;  // SDL pixel format of SDL's copies
    bool m_software = false;            // SDL's software renderer: scaled copies pay off
    SdlScaledCopies m_scaled;
    SDL_Surface* m_surface = nullptr;     // drawn into directly when set
    RowSplitter m_rows;                   // shares the surface blits' rows with a helper thread
    std::vector<SurfaceJob> m_jobs;       // queued blits, in draw order
    std::vector<std::int64_t> m_rowWork;  // pixels per row of the queued blits (the split)
};

}  // namespace Engine
