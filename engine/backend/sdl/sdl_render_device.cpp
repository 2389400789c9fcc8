// SDL2 renderer for the engine's draw lists (window and headless software surface).
//
// Implemented features:
//  [x] Textured and solid quads from four screen corners: rotation and scale come in the corners.
//  [x] Colour and alpha modulation per quad, straight-alpha blending.
//  [x] Clip rectangles per quad (SDL clip rect; rotated clips are not supported).
//  [x] Texture cache by texture id and version: a texture is uploaded again only when it changed;
//      copies not drawn for a while, and those of destroyed textures, are freed.
//  [x] SDL's copies are ABGR8888 where the renderer takes it: the byte order of Texture's pixels,
//      uploaded without a conversion.
//  [x] Point or bilinear filtering per texture.
//  [x] Rectangles, turned or not, go through SDL_RenderCopy(Ex); on the software renderer scaled
//      ones are drawn from pre-scaled copies (SdlScaledCopies), which is several times faster.
//  [x] Read-back of the frame as RGBA8 (screenshots, tests).
//  [x] Headless: upright sprites and texts, turned or resized ones, solid rectangles and the
//      frame's clear are drawn straight into the surface (ArgbBlit, SSE2 or AVX2), faster than
//      SDL's software blitter; fills give SDL's own pixels. Resized sprites, and turned ones
//      that stay put and are not clipped, are blended from copies that skip clear margins. Sheared
//      quads go through SDL. The surface has the textures' byte order (ABGR8888), so the blits read
//      the textures' own pixels: an image is held once, by its Texture, and gets an SDL copy only
//      if SDL has to draw it.
//  [x] Those drawings are queued and drawn in one batch when SDL needs the surface or the list
//      ends (once a frame), split in two parts of rows of equal work between the render thread
//      and a helper thread where there are two cores; the rows are independent, so the picture
//      is the same as with one thread. What an opaque full-frame blit covers (the clear under a
//      background) is not drawn.
// Limitations:
//  [ ] Axis-aligned quads go through SDL_RenderCopyF, so their UVs are rounded to whole texels.
//  [ ] The software renderer samples sheared or mirrored quads (the triangle path) without
//      bilinear filtering, and slowly.

#include "engine/backend/sdl/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "engine/backend/sdl/argb_blit.h"
#include "engine/core/log.h"
#include "engine/media/draw_list.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

// Textures idle for this many frames are freed at the end of a frame.
constexpr int kIdleFramesBeforeFree = 300;
// A premultiplied copy (for turned and resized draws) outlives its last such draw this long: a
// scale tween is over by then, and the sprite is drawn from its own pixels or a scaled copy.
constexpr std::uint64_t kFramesKeepingPremultiplied = 30;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// The surface's and the textures' byte order R, G, B, A is this packed format on little-endian
// machines only, and the blits take alpha from the word's top byte.
static_assert(std::endian::native == std::endian::little);
constexpr Uint32 kTextureOrder = SDL_PIXELFORMAT_ABGR8888;

// A colour as a pixel word of the surface (the blits' modulation).
std::uint32_t SurfaceWord(SDL_Color c) {
    return static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.b) << 16 |
           static_cast<std::uint32_t>(c.g) << 8 | c.r;
}

bool RendererTakes(const SDL_RendererInfo& info, Uint32 format) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == format) return true;
    }
    return false;
}

bool AllOpaque(std::span<const std::uint32_t> pixels) {
    return std::all_of(pixels.begin(), pixels.end(),
                       [](std::uint32_t p) { return p >> 24 == 255; });
}

// Opaque pixels under an opaque colour are copied: the same result as blending, much faster.
SDL_BlendMode BlendFor(bool opaqueTexture, SDL_Color color) {
    return opaqueTexture && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

bool IsAxisAlignedRect(const std::array<Vector2, 4>& c) {
    return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
           c[1].x > c[0].x && c[3].y > c[0].y;
}

// Every edge (nearly) horizontal or vertical, in any corner order.
bool IsAxisAlignedBox(const std::array<Vector2, 4>& c) {
    // Within a pixel: SDL's own rectangle test is not exact either.
    auto straight = [](Vector2 a, Vector2 b) {
        return std::fabs(a.x - b.x) < 1.0f || std::fabs(a.y - b.y) < 1.0f;
    };
    return straight(c[0], c[1]) && straight(c[1], c[2]) && straight(c[2], c[3]) &&
           straight(c[3], c[0]);
}

// A quad that is a rectangle turned about its centre (not mirrored, not sheared).
struct RectPlacement {
    Vector2 centre;
    float width = 0, height = 0;
    float degrees = 0;  // counter-clockwise, y up
};

std::optional<RectPlacement> PlaceRect(const std::array<Vector2, 4>& c) {
    if (IsAxisAlignedRect(c)) {
        return RectPlacement{(c[0] + c[2]) * 0.5f, c[1].x - c[0].x, c[3].y - c[0].y, 0.0f};
    }
    const Vector2 across = c[1] - c[0], up = c[3] - c[0];
    const float w = across.Magnitude(), h = up.Magnitude();
    if (w < 1e-3f || h < 1e-3f) return std::nullopt;
    const float dot = across.x * up.x + across.y * up.y;
    const float cross = across.x * up.y - across.y * up.x;
    if (cross <= 0 || std::fabs(dot) > 1e-3f * w * h) return std::nullopt;
    if (Vector2::Distance(c[0] + across + up, c[2]) > 0.5f) return std::nullopt;
    const float degrees = std::atan2(across.y, across.x) * 180.0f / 3.14159265f;
    return RectPlacement{(c[0] + c[2]) * 0.5f, w, h, degrees};
}

bool IsUprightUv(const std::array<Vector2, 4>& uv) {
    return uv[0].y == uv[1].y && uv[2].y == uv[3].y && uv[0].x == uv[3].x && uv[1].x == uv[2].x &&
           uv[1].x > uv[0].x && uv[0].y > uv[3].y;
}

}  // namespace

// The queued jobs and the surface, drawn over one thread's part of the rows. (Drawing the jobs
// band by band, to keep a band in the cache, was measured no faster: the frame fits the L3
// cache, and the sources are prefetched row by row.)
struct SdlRenderDevice::JobBatch {
    const std::vector<SurfaceJob>* jobs;
    std::size_t first;  // the jobs before it are hidden under it
    std::uint32_t* pixels;
    int pitch;

    static void Rows(const void* context, int y0, int y1) {
        const auto& batch = *static_cast<const JobBatch*>(context);
        for (std::size_t i = batch.first; i < batch.jobs->size(); ++i) {
            batch.Draw((*batch.jobs)[i], y0, y1);
        }
    }

    void Draw(const SurfaceJob& job, int y0, int y1) const {
        const int from = std::max(y0, job.y0), to = std::min(y1, job.y1);
        if (from >= to) return;
        std::uint32_t* topLeft = pixels + static_cast<std::ptrdiff_t>(from) * pitch + job.x0;
        switch (job.kind) {
            case SurfaceJob::Kind::Transformed:
                ArgbBlit::Transformed(job.region, job.mapping, pixels, pitch, job.x0, from, job.x1,
                                      to, job.modulate, job.bilinear);
                break;
            case SurfaceJob::Kind::Blit: {
                // Packed rows (with spans) are found through their spans.
                const std::uint32_t* src =
                    job.spans ? job.src
                              : job.src + static_cast<std::ptrdiff_t>(from - job.y0) * job.srcPitch;
                const int w = job.x1 - job.x0, h = to - from;
                if (!job.premultiplied) {
                    ArgbBlit::Over(src, job.srcPitch, topLeft, pitch, w, h, job.modulate,
                                   job.opaque);
                    break;
                }
                const ArgbBlit::RowSpan* spans = job.spans ? job.spans + (from - job.y0) : nullptr;
                ArgbBlit::OverPremultiplied(src, job.srcPitch, topLeft, pitch, w, h, job.modulate,
                                            job.opaque, spans, job.spanX);
                break;
            }
            case SurfaceJob::Kind::Fill:
                ArgbBlit::Fill(topLeft, pitch, job.x1 - job.x0, to - from, job.modulate, job.blend);
                break;
        }
    }
};

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : m_renderer(renderer), m_window(window) {
    m_frameSize = ScreenSize();
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    m_software = known && (info.flags & SDL_RENDERER_SOFTWARE);
    if (m_software && surface && surface->format->format == kTextureOrder) {
        m_surface = surface;
        m_scaled.SetKeepPixels(true);
        if (std::thread::hardware_concurrency() >= 2) m_rows.SetHelper(true);
    }
    // A software window blits fastest from the window surface's own order; a GPU takes the
    // textures' bytes as they are.
    const bool native = m_surface || (!m_software && known && RendererTakes(info, kTextureOrder));
    m_textureFormat = native ? kTextureOrder : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

void SdlRenderDevice::SetDrawThreads(int threads) {
    m_rows.SetHelper(m_surface && threads >= 2);
}

SdlRenderDevice::~SdlRenderDevice() {
    m_jobs.clear();
    ReleaseTextures();
}

void SdlRenderDevice::ReleaseTextures() {
    FlushSurface();
    for (auto& [id, entry] : m_cache) DestroySdlCopy(entry);
    m_cache.clear();
}

int SdlRenderDevice::SdlCopyCount() const {
    return static_cast<int>(std::count_if(m_cache.begin(), m_cache.end(),
                                          [](const auto& item) { return item.second.texture; }));
}

void SdlRenderDevice::DestroySdlCopy(CachedTexture& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
}

void SdlRenderDevice::BeginFrame(Color clearColor) {
    FlushSurface();
    ++m_frame;
    m_drawCalls = 0;
    m_frameSize = ScreenSize();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipOn = false;
    const SDL_Color c = ToSdl(clearColor);
    if (m_surface) {
        // Queued with the blits: skipped when an opaque blit covers the frame.
        FillSurface(0, 0, m_surface->w, m_surface->h, SurfaceWord(c), false, false);
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderDevice::Submit(const DrawList& list) {
    for (const DrawCommand& command : list.Commands()) Draw(command);
    // The queued blits read the textures' pixels, which are borrowed until here.
    FlushSurface();
}

void SdlRenderDevice::EndFrame() {
    FlushSurface();
    SDL_RenderPresent(m_renderer);
    m_scaled.EndFrame(m_frame);
    FreeDestroyedTextures();
    FreeIdlePremultiplied();
    if (m_frame % 60 == 0) TrimTextureCache(kIdleFramesBeforeFree);
}

void SdlRenderDevice::FreeDestroyedTextures() {
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (!it->second.lifetime.expired()) {
            ++it;
            continue;
        }
        DestroySdlCopy(it->second);
        it = m_cache.erase(it);
    }
}

void SdlRenderDevice::TrimTextureCache(int frames) {
    FlushSurface();
    const std::uint64_t keepAfter =
        m_frame > static_cast<std::uint64_t>(frames) ? m_frame - frames : 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second.lastFrame >= keepAfter && frames > 0) {
            ++it;
            continue;
        }
        DestroySdlCopy(it->second);
        it = m_cache.erase(it);
    }
}

std::optional<Image> SdlRenderDevice::ReadPixels() {
    FlushSurface();
    const PixelSize size = ScreenSize();
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    Image image;
    image.width = size.width;
    image.height = size.height;
    image.pixels.resize(static_cast<std::size_t>(size.width) * size.height * 4);
    // The clip rect limits read-back on some renderers.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipOn = false;
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             size.width * 4) != 0) {
        Log::Error(std::string("Reading the frame's pixels failed: ") + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

PixelSize SdlRenderDevice::ScreenSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) return {};
    return {w, h};
}

float SdlRenderDevice::DpiScale() const {
    if (!m_window) return 1.0f;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    const PixelSize size = ScreenSize();
    if (windowW <= 0 || size.width <= 0) return 1.0f;
    return static_cast<float>(size.width) / static_cast<float>(windowW);
}

void SdlRenderDevice::Draw(const DrawCommand& command) {
    if (command.color.a <= 0.0f) return;
    CachedTexture* texture = nullptr;
    if (command.texture) {
        if (command.texture->Width() == 0 || command.texture->Height() == 0) return;
        texture = Prepare(*command.texture);
        if (!texture) return;
    }
    ApplyClip(command);
    ++m_drawCalls;
    if (texture && m_surface && !IsAxisAlignedRect(command.corners) &&
        DrawTransformed(command, *texture)) {
        return;
    }
    if (texture ? DrawTexturedRect(command, *texture) : DrawSolidRect(command)) return;
    DrawGeometry(command, texture);
}

void SdlRenderDevice::ApplyClip(const DrawCommand& command) {
    if (!command.hasClip) {
        if (m_clipOn) SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
        return;
    }
    // Screen y is up, SDL's is down.
    const int x0 = static_cast<int>(std::floor(command.clip.x));
    const int x1 = static_cast<int>(std::ceil(command.clip.xMax()));
    const int top = static_cast<int>(std::floor(m_frameSize.height - command.clip.yMax()));
    const int bottom = static_cast<int>(std::ceil(m_frameSize.height - command.clip.y));
    const int clip[4] = {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
    if (m_clipOn && std::equal(clip, clip + 4, m_clip)) return;
    std::copy(clip, clip + 4, m_clip);
    m_clipOn = true;
    // SDL treats an empty clip rect as "no clip", so an empty clip draws nothing by a 1-pixel
    // rect outside the screen.
    SDL_Rect rect{clip[0], clip[1], clip[2], clip[3]};
    if (rect.w == 0 || rect.h == 0) rect = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

bool SdlRenderDevice::DrawSolidRect(const DrawCommand& command) {
    const auto& c = command.corners;
    if (!IsAxisAlignedRect(c)) return false;
    const SDL_FRect dst{c[0].x, m_frameSize.height - c[3].y, c[1].x - c[0].x, c[3].y - c[0].y};
    const SDL_Color color = ToSdl(command.color);
    if (m_surface) {
        // The box SDL's software renderer fills for this rectangle: corner and size truncated,
        // at least one pixel wide and high.
        const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
        const int w = std::max(static_cast<int>(dst.w), 1),
                  h = std::max(static_cast<int>(dst.h), 1);
        FillSurface(x, y, x + w, y + h, SurfaceWord(color), color.a != 255, true);
        return true;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, BlendFor(true, color));
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(m_renderer, &dst);
    return true;
}

bool SdlRenderDevice::DrawTexturedRect(const DrawCommand& command, CachedTexture& cached) {
    const auto placement = PlaceRect(command.corners);
    if (!placement || !IsUprightUv(command.uvs)) return false;
    const float tw = static_cast<float>(cached.width), th = static_cast<float>(cached.height);
    const auto& uv = command.uvs;
    const int sx = static_cast<int>(std::lround(uv[3].x * tw));
    const int sy = static_cast<int>(std::lround(uv[3].y * th));
    SDL_Rect src{sx, sy, static_cast<int>(std::lround(uv[1].x * tw)) - sx,
                 static_cast<int>(std::lround(uv[1].y * th)) - sy};
    if (src.w <= 0 || src.h <= 0) return false;
    SDL_Texture* texture = nullptr;
    bool opaque = cached.opaque;
    const std::uint32_t* pixels = cached.pixels;
    const ArgbBlit::RowSpan* spans = nullptr;
    int pitch = cached.width;
    bool fromCopy = false, premultiplied = false;
    const int w = static_cast<int>(std::lround(placement->width));
    const int h = static_cast<int>(std::lround(placement->height));
    if (m_software && (w != src.w || h != src.h)) {
        const auto copy =
            m_scaled.Get(m_renderer, *command.texture, src.x, src.y, src.w, src.h, w, h, m_frame);
        if (copy.texture || copy.pixels) {
            fromCopy = true;
            texture = copy.texture;
            opaque = copy.opaque;
            premultiplied = copy.premultiplied;
            pixels = copy.pixels;
            spans = copy.spans;
            pitch = w;
            src = SDL_Rect{0, 0, w, h};
        } else if (m_surface) {
            // A size seen for the first time (a scale tween) is drawn without making a copy.
            return DrawTransformed(command, cached);
        }
    }
    const SDL_Color color = ToSdl(command.color);
    // Screen y is up, SDL's is down: the centre flips and the angle turns the other way.
    const float cy = m_frameSize.height - placement->centre.y;
    SDL_FRect dst{placement->centre.x - placement->width / 2, cy - placement->height / 2,
                  placement->width, placement->height};
    if (fromCopy) {
        // Whole pixels, so the copy is blitted one to one.
        dst = SDL_FRect{std::round(dst.x), std::round(dst.y), static_cast<float>(w),
                        static_cast<float>(h)};
    }
    const bool unscaled = src.w == w && src.h == h;
    if (m_surface && pixels && unscaled && placement->degrees == 0.0f) {
        BlitToSurface(pixels, pitch, src.x, src.y, w, h, static_cast<int>(std::lround(dst.x)),
                      static_cast<int>(std::lround(dst.y)), SurfaceWord(color), opaque,
                      premultiplied, spans);
        return true;
    }
    if (!fromCopy) texture = SdlTexture(cached, *command.texture);
    if (!texture) return false;
    FlushSurface();
    SDL_SetTextureBlendMode(texture, BlendFor(opaque, color));
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    if (placement->degrees == 0.0f) {
        SDL_RenderCopyF(m_renderer, texture, &src, &dst);
    } else {
        SDL_RenderCopyExF(m_renderer, texture, &src, &dst, -placement->degrees, nullptr,
                          SDL_FLIP_NONE);
    }
    return true;
}

bool SdlRenderDevice::DrawTransformed(const DrawCommand& command, CachedTexture& cached) {
    if (!cached.pixels) return false;
    const float screenH = static_cast<float>(m_frameSize.height);
    Vector2 p[4], t[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = {command.corners[i].x, screenH - command.corners[i].y};
        t[i] = {command.uvs[i].x * cached.width, command.uvs[i].y * cached.height};
    }
    // Only parallelograms map affinely; anything else is left to SDL's triangles.
    if (Vector2::Distance(p[0] + (p[1] - p[0]) + (p[3] - p[0]), p[2]) > 0.5f) return false;
    if (Vector2::Distance(t[0] + (t[1] - t[0]) + (t[3] - t[0]), t[2]) > 0.5f) return false;
    const Vector2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-3f) return true;  // no area: nothing to draw
    ArgbBlit::Mapping m;
    m.alphaX = e2.y / det;
    m.alphaY = -e2.x / det;
    m.alpha0 = -(e2.y * p[0].x - e2.x * p[0].y) / det;
    m.betaX = -e1.y / det;
    m.betaY = e1.x / det;
    m.beta0 = -(e1.x * p[0].y - e1.y * p[0].x) / det;
    // The sampled region: the texels the UVs cover, so atlas neighbours never bleed in.
    float minU = t[0].x, maxU = t[0].x, minV = t[0].y, maxV = t[0].y;
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minU = std::min(minU, t[i].x), maxU = std::max(maxU, t[i].x);
        minV = std::min(minV, t[i].y), maxV = std::max(maxV, t[i].y);
        minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    ArgbBlit::Region region;
    region.pixels = PremultipliedPixels(cached);
    region.pitch = cached.width;
    region.x = std::clamp(static_cast<int>(std::floor(minU + 1e-3f)), 0, cached.width - 1);
    region.y = std::clamp(static_cast<int>(std::floor(minV + 1e-3f)), 0, cached.height - 1);
    region.width =
        std::clamp(static_cast<int>(std::ceil(maxU - 1e-3f)), region.x + 1, cached.width) -
        region.x;
    region.height =
        std::clamp(static_cast<int>(std::ceil(maxV - 1e-3f)), region.y + 1, cached.height) -
        region.y;
    m.originU = t[0].x - region.x;
    m.originV = t[0].y - region.y;
    m.acrossU = t[1].x - t[0].x;
    m.acrossV = t[1].y - t[0].y;
    m.downU = t[3].x - t[0].x;
    m.downV = t[3].y - t[0].y;
    SurfaceJob job;
    job.kind = SurfaceJob::Kind::Transformed;
    job.x0 = static_cast<int>(std::floor(minX));
    job.y0 = static_cast<int>(std::floor(minY));
    job.x1 = static_cast<int>(std::ceil(maxX));
    job.y1 = static_cast<int>(std::ceil(maxY));
    const SurfaceJob whole = job;
    if (!ClipBox(job, true)) return true;
    job.modulate = SurfaceWord(ToSdl(command.color));
    job.region = region;
    job.mapping = m;
    job.bilinear = command.texture->Filter() == FilterMode::Bilinear;
    // A turned sprite that stays put is drawn from a copy of what this job draws (the same
    // bytes; only the sprite's unclipped box can be copied, as clipping moves the first sample
    // of a row).
    const bool clipped =
        job.x0 != whole.x0 || job.y0 != whole.y0 || job.x1 != whole.x1 || job.y1 != whole.y1;
    const auto copy = clipped ? SdlScaledCopies::Entry{}
                              : m_scaled.GetTransformed(*command.texture, region, m, job.x0, job.y0,
                                                        job.x1, job.y1, job.bilinear, m_frame);
    if (copy.pixels) {
        BlitToSurface(copy.pixels, job.x1 - job.x0, 0, 0, job.x1 - job.x0, job.y1 - job.y0, job.x0,
                      job.y0, job.modulate, copy.opaque, true, copy.spans);
        return true;
    }
    m_jobs.push_back(job);
    return true;
}

const std::uint32_t* SdlRenderDevice::PremultipliedPixels(CachedTexture& cached) {
    cached.lastTurnedFrame = m_frame;
    // Opaque pixels are their own premultiplied form.
    if (cached.opaque) return cached.pixels;
    const std::size_t count = static_cast<std::size_t>(cached.width) * cached.height;
    if (cached.premultiplied.size() != count) {
        cached.premultiplied.resize(count);
        ArgbBlit::Premultiply(cached.pixels, cached.premultiplied.data(), count);
    }
    return cached.premultiplied.data();
}

void SdlRenderDevice::FreeIdlePremultiplied() {
    for (auto& [id, entry] : m_cache) {
        if (!entry.premultiplied.empty() &&
            entry.lastTurnedFrame + kFramesKeepingPremultiplied < m_frame) {
            entry.premultiplied = {};
        }
    }
}

void SdlRenderDevice::DrawGeometry(const DrawCommand& command, CachedTexture* cached) {
    SDL_Texture* texture = cached ? SdlTexture(*cached, *command.texture) : nullptr;
    if (cached && !texture) return;
    FlushSurface();
    const SDL_Color color = ToSdl(command.color);
    SDL_Vertex vertices[5];
    Vector2 centre, centreUv;
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = {command.corners[i].x, m_frameSize.height - command.corners[i].y};
        vertices[i].color = color;
        vertices[i].tex_coord = {command.uvs[i].x, command.uvs[i].y};
        centre += command.corners[i] * 0.25f;
        centreUv += command.uvs[i] * 0.25f;
    }
    vertices[4].position = {centre.x, m_frameSize.height - centre.y};
    vertices[4].color = color;
    vertices[4].tex_coord = {centreUv.x, centreUv.y};
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    }
    // SDL's software path turns a two-triangle rectangle into a blit and mirrors quarter-turned
    // ones instead of rotating them; four triangles around the centre keep it on the triangle
    // path. Other quads take the cheaper two triangles.
    static const int kTwoTriangles[6] = {0, 1, 2, 0, 2, 3};
    static const int kFan[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    if (IsAxisAlignedBox(command.corners)) {
        SDL_RenderGeometry(m_renderer, texture, vertices, 5, kFan, 12);
    } else {
        SDL_RenderGeometry(m_renderer, texture, vertices, 4, kTwoTriangles, 6);
    }
}

SdlRenderDevice::CachedTexture* SdlRenderDevice::Prepare(const Texture& source) {
    CachedTexture& entry = m_cache[source.Id()];
    entry.lastFrame = m_frame;
    if (entry.version != source.Version()) {
        if (!entry.premultiplied.empty()) FlushSurface();  // queued blits may still read it
        entry.lifetime = source.Lifetime();
        entry.premultiplied = {};
        entry.opaque = AllOpaque(source.PixelWords());
        entry.width = source.Width();
        entry.height = source.Height();
        entry.version = source.Version();
    }
    if (m_surface) {
        // Drawn from the texture's own pixels; they stay put until Submit returns.
        entry.pixels = source.PixelWords().data();
        return &entry;
    }
    if (!SdlTexture(entry, source)) {
        m_cache.erase(source.Id());
        return nullptr;
    }
    return &entry;
}

SDL_Texture* SdlRenderDevice::SdlTexture(CachedTexture& entry, const Texture& source) {
    if (entry.texture && entry.sdlVersion == source.Version()) return entry.texture;
    if (!UploadSdlTexture(entry, source)) {
        DestroySdlCopy(entry);
        return nullptr;
    }
    entry.sdlVersion = source.Version();
    return entry.texture;
}

bool SdlRenderDevice::UploadSdlTexture(CachedTexture& entry, const Texture& source) {
    const int w = source.Width(), h = source.Height();
    if (entry.texture && (entry.sdlWidth != w || entry.sdlHeight != h)) DestroySdlCopy(entry);
    // Converted copies are written in place through a lock, so no converted buffer is kept.
    const bool convert = m_textureFormat != kTextureOrder;
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(
            m_renderer, m_textureFormat,
            convert ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.texture) {
            Log::Error(std::string("Creating a texture failed: ") + SDL_GetError());
            return false;
        }
        entry.sdlWidth = w;
        entry.sdlHeight = h;
    }
    const void* pixels = source.PixelWords().data();
    if (!convert) {
        SDL_UpdateTexture(entry.texture, nullptr, pixels, w * 4);
    } else {
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(entry.texture, nullptr, &locked, &pitch) != 0) {
            Log::Error(std::string("Updating a texture failed: ") + SDL_GetError());
            return false;
        }
        SDL_ConvertPixels(w, h, kTextureOrder, pixels, w * 4, m_textureFormat, locked, pitch);
        SDL_UnlockTexture(entry.texture);
    }
    SDL_SetTextureScaleMode(entry.texture, source.Filter() == FilterMode::Point
                                               ? SDL_ScaleModeNearest
                                               : SDL_ScaleModeLinear);
    return true;
}

void SdlRenderDevice::BlitToSurface(const std::uint32_t* pixels, int pitch, int sx, int sy, int w,
                                    int h, int dx, int dy, std::uint32_t modulate, bool opaque,
                                    bool premultiplied, const ArgbBlit::RowSpan* spans) {
    SurfaceJob job;
    job.x0 = dx, job.y0 = dy, job.x1 = dx + w, job.y1 = dy + h;
    if ((modulate >> 24) == 0 || !ClipBox(job, true)) return;
    job.modulate = modulate;
    job.src =
        spans ? pixels
              : pixels + static_cast<std::ptrdiff_t>(sy + job.y0 - dy) * pitch + (sx + job.x0 - dx);
    job.srcPitch = pitch;
    job.opaque = opaque;
    job.premultiplied = premultiplied;
    if (spans) {
        job.spans = spans + (sy + job.y0 - dy);
        job.spanX = sx + job.x0 - dx;
    }
    m_jobs.push_back(job);
}

void SdlRenderDevice::FillSurface(int x0, int y0, int x1, int y1, std::uint32_t colour, bool blend,
                                  bool clip) {
    SurfaceJob job;
    job.kind = SurfaceJob::Kind::Fill;
    job.x0 = x0, job.y0 = y0, job.x1 = x1, job.y1 = y1;
    if (!ClipBox(job, clip)) return;
    job.modulate = colour;
    job.blend = blend;
    m_jobs.push_back(job);
}

bool SdlRenderDevice::ClipBox(SurfaceJob& job, bool clip) const {
    job.x0 = std::max(0, job.x0), job.y0 = std::max(0, job.y0);
    job.x1 = std::min(m_surface->w, job.x1), job.y1 = std::min(m_surface->h, job.y1);
    if (clip && m_clipOn) {
        job.x0 = std::max(job.x0, m_clip[0]);
        job.y0 = std::max(job.y0, m_clip[1]);
        job.x1 = std::min(job.x1, m_clip[0] + m_clip[2]);
        job.y1 = std::min(job.y1, m_clip[1] + m_clip[3]);
    }
    return job.x0 < job.x1 && job.y0 < job.y1;
}

bool SdlRenderDevice::CoversSurface(const SurfaceJob& job) const {
    if (job.x0 > 0 || job.y0 > 0 || job.x1 < m_surface->w || job.y1 < m_surface->h) return false;
    switch (job.kind) {
        case SurfaceJob::Kind::Blit:
            return job.opaque && job.modulate == ArgbBlit::kWhite;
        case SurfaceJob::Kind::Fill:
            return !job.blend || job.modulate >> 24 == 255;
        case SurfaceJob::Kind::Transformed:
            return false;
    }
    return false;
}

void SdlRenderDevice::FlushSurface() {
    if (m_jobs.empty()) return;
    // What SDL has queued so far came before these blits: it reaches the surface first.
    SDL_RenderFlush(m_renderer);
    if (SDL_MUSTLOCK(m_surface) && SDL_LockSurface(m_surface) != 0) {
        m_jobs.clear();
        return;
    }
    // Jobs under the last one that covers the surface (the clear under a full-screen
    // background) would be drawn over at once: they are skipped.
    std::size_t first = m_jobs.size() - 1;
    while (first > 0 && !CoversSurface(m_jobs[first])) --first;
    // The helper takes the rows below the one where half of the work lies above.
    const int height = m_surface->h;
    m_rowWork.assign(static_cast<std::size_t>(height) + 1, 0);
    std::int64_t total = 0;
    for (std::size_t i = first; i < m_jobs.size(); ++i) {
        const SurfaceJob& job = m_jobs[i];
        const std::int64_t width = job.x1 - job.x0;
        m_rowWork[static_cast<std::size_t>(job.y0)] += width;
        m_rowWork[static_cast<std::size_t>(job.y1)] -= width;
        total += width * (job.y1 - job.y0);
    }
    int split = 0;
    for (std::int64_t perRow = 0, above = 0; split < height && 2 * above < total; ++split) {
        perRow += m_rowWork[static_cast<std::size_t>(split)];
        above += perRow;
    }
    const JobBatch batch{&m_jobs, first, static_cast<std::uint32_t*>(m_surface->pixels),
                         m_surface->pitch / 4};
    m_rows.Run(&JobBatch::Rows, &batch, 0, height, total, split);
    if (SDL_MUSTLOCK(m_surface)) SDL_UnlockSurface(m_surface);
    m_jobs.clear();
}

}  // namespace Engine
