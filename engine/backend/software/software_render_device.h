#pragma once
// The engine's own renderer: draws the frame's draw lists into a frame buffer in memory, with no
// platform at all. The headless backend reads its frames back; a window without a GPU shows them
// through one streaming texture; the web build can put them on a canvas.
// The frame buffer's pixels are 32-bit words in the byte order of Texture's pixels (R, G, B, A in
// memory), rows top down. Sprites are blended straight from their textures' pixels.
// Thread safety: main thread only. The blits are queued and drawn in one batch when the list
// ends, their rows shared with one private helper thread (RowSplitter).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/backend/software/argb_blit.h"
#include "engine/backend/software/row_splitter.h"
#include "engine/backend/software/scaled_copies.h"
#include "engine/media/render_device.h"

namespace Engine {

struct DrawCommand;
class Texture;

/// Rows and columns of a frame in pixels, y down from the top row.
struct FrameBox {
    int x = 0, y = 0, width = 0, height = 0;
};

class SoftwareRenderDevice final : public RenderDevice {
public:
    /// A frame buffer of the given size, cleared to transparent black.
    explicit SoftwareRenderDevice(PixelSize size);
    ~SoftwareRenderDevice() override;
    SoftwareRenderDevice(const SoftwareRenderDevice&) = delete;
    SoftwareRenderDevice& operator=(const SoftwareRenderDevice&) = delete;

    void BeginFrame(Color clearColor) override;
    void Submit(const DrawList& list) override;
    void EndFrame() override;
    std::optional<Image> ReadPixels() override;
    PixelSize ScreenSize() const override { return m_size; }
    float DpiScale() const override { return m_dpiScale; }
    int CachedTextureCount() const override { return static_cast<int>(m_cache.size()); }
    void TrimTextureCache(int frames) override;

    /// Changes the frame buffer's size (a resized window); the next frame is drawn at it.
    void Resize(PixelSize size);
    /// Draws the next frame only inside `box`: the caller knows the rest of it to be the last
    /// frame, which the buffer still holds. Frames after that are drawn whole.
    void DrawNextFrameOnlyIn(const FrameBox& box) { m_nextDrawBox = box; }
    /// Sets what DpiScale answers (a window's pixels per point).
    void SetDpiScale(float scale) { m_dpiScale = scale; }
    /// The frame buffer: Width() x Height() words, rows top down (complete after Submit).
    std::span<const std::uint32_t> Pixels() const { return m_pixels; }
    /// Number of pre-scaled copies kept.
    int ScaledCopyCount() const { return m_scaled.Count(); }
    /// Draw calls made in the last frame (for statistics and benchmarks).
    int DrawCallCount() const { return m_drawCalls; }
    /// Threads drawing the blits: 1, or 2 with the helper (the default where the machine has
    /// two cores); the pictures are the same either way.
    void SetDrawThreads(int threads);
    /// Threads drawing the blits now (1 or 2).
    int DrawThreads() const { return m_rows.HasHelper() ? 2 : 1; }

private:
    // What the device keeps per texture, by id: the sprite is drawn from the texture's own
    // pixels (turned and scaled draws premultiply them as they sample), so nothing is copied.
    struct CachedTexture {
        std::weak_ptr<const void> lifetime;  // expires with the texture: the entry is freed
        std::uint64_t version = 0;  // the texture version `opaque` follows
        int width = 0;              // the texture's size at `version`
        int height = 0;
        std::uint64_t lastFrame = 0;
        bool opaque = false;                       // every pixel has alpha 255
        const std::uint32_t* pixels = nullptr;     // the texture's pixel words (this frame)
    };

    // A drawing waiting for the batch: an upright blit (Over), a transformed one, or a filled
    // box (the frame's clear and solid rectangles).
    struct Job {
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
        ArgbBlit::Region region;  // transformed: the sampled source and its mapping
        ArgbBlit::Mapping mapping;
        bool bilinear = false;
    };
    struct JobBatch;
    // A blit of a block of pixels to (dx, dy) of the frame.
    struct Blit {
        const std::uint32_t* pixels = nullptr;
        int pitch = 0;
        int sx = 0, sy = 0, w = 0, h = 0;  // the block in the source
        int dx = 0, dy = 0;
        std::uint32_t modulate = ArgbBlit::kWhite;
        bool opaque = false;
        bool premultiplied = false;
        const ArgbBlit::RowSpan* spans = nullptr;  // packed source: one span per source row
    };

    /// Sets the part of the frame drawn (clamped to the frame).
    void SetDrawBox(const FrameBox& box);
    /// Draws the queued jobs (before the textures' pixels may change).
    void Flush();
    /// Queues a box filled with a colour (clipped to the frame and, with `clip`, the clip box).
    void Fill(int x0, int y0, int x1, int y1, std::uint32_t colour, bool blend, bool clip);
    /// Narrows the job's box to the frame and, with `clip`, to the clip box, and with
    /// `drawBox` to the part of the frame drawn; false when nothing is left to draw.
    bool ClipBox(Job& job, bool clip, bool drawBox = true) const;
    /// Whether the job draws every pixel of the part of the frame drawn opaquely (what lies
    /// under it is hidden).
    bool CoversFrame(const Job& job) const;
    void Draw(const DrawCommand& command);
    void ApplyClip(const DrawCommand& command);
    void DrawSolid(const DrawCommand& command);
    bool DrawUpright(const DrawCommand& command, CachedTexture& texture);
    /// Queues the quad through an affine map of its texels; false when it is no
    /// parallelogram (on screen or in the texture).
    bool DrawTransformed(const DrawCommand& command, const ArgbBlit::Region& region, int texW,
                         int texH, bool bilinear, const Texture* copyOf);
    /// Draws a quad that is no parallelogram as two triangles.
    void DrawTriangles(const DrawCommand& command, const ArgbBlit::Region& region, int texW,
                       int texH, bool bilinear);
    /// The region of the texture's pixels a textured quad samples.
    ArgbBlit::Region SampledRegion(const DrawCommand& command, CachedTexture& texture);
    CachedTexture* Prepare(const Texture& texture);
    void FreeDestroyedTextures();
    void QueueBlit(const Blit& blit);

    PixelSize m_size;
    std::vector<std::uint32_t> m_pixels;
    float m_dpiScale = 1.0f;
    std::unordered_map<std::uint64_t, CachedTexture> m_cache;
    std::uint64_t m_frame = 0;
    bool m_clipOn = false;
    int m_clip[4] = {0, 0, 0, 0};     // x0, y0, x1, y1 in frame pixels (y down)
    int m_drawBox[4] = {0, 0, 0, 0};  // this frame's part drawn: x0, y0, x1, y1 (y down)
    std::optional<FrameBox> m_nextDrawBox;
    int m_drawCalls = 0;
    ScaledCopies m_scaled;
    RowSplitter m_rows;                   // shares the blits' rows with a helper thread
    std::vector<Job> m_jobs;              // queued blits, in draw order
    std::vector<std::int64_t> m_rowWork;  // pixels per row of the queued blits (the split)
};

}  // namespace Engine
