// SDL2 renderer for the engine's draw lists (a window's renderer).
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
//  [x] Rectangles, turned or not, go through SDL_RenderCopy(Ex); other quads through
//      SDL_RenderGeometry.
//  [x] Read-back of the frame as RGBA8 (screenshots, tests).
// Limitations:
//  [ ] Axis-aligned quads go through SDL_RenderCopyF, so their UVs are rounded to whole texels.
//  [ ] On SDL's software renderer scaled and turned sprites are slow (a window there draws with
//      SoftwareRenderDevice unless told otherwise).

#include "engine/backend/sdl/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/media/draw_list.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

// Textures idle for this many frames are freed at the end of a frame.
constexpr int kIdleFramesBeforeFree = 300;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// The textures' byte order R, G, B, A is this packed format on little-endian machines.
constexpr Uint32 kTextureOrder = SDL_PIXELFORMAT_ABGR8888;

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

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Window* window)
    : m_renderer(renderer), m_window(window) {
    m_frameSize = ScreenSize();
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    // A GPU takes the textures' bytes as they are; SDL's software renderer blits fastest from
    // the window surface's own order.
    const bool native = known && !(info.flags & SDL_RENDERER_SOFTWARE) &&
                        RendererTakes(info, kTextureOrder);
    m_textureFormat = native ? kTextureOrder : Uint32{SDL_PIXELFORMAT_ARGB8888};
}

SdlRenderDevice::~SdlRenderDevice() {
    ReleaseTextures();
}

void SdlRenderDevice::ReleaseTextures() {
    for (auto& [id, entry] : m_cache) DestroySdlCopy(entry);
    m_cache.clear();
}

void SdlRenderDevice::DestroySdlCopy(CachedTexture& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
}

void SdlRenderDevice::BeginFrame(Color clearColor) {
    ++m_frame;
    m_drawCalls = 0;
    m_frameSize = ScreenSize();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipOn = false;
    const SDL_Color c = ToSdl(clearColor);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderDevice::Submit(const DrawList& list) {
    for (const DrawCommand& command : list.Commands()) Draw(command);
}

void SdlRenderDevice::EndFrame() {
    SDL_RenderPresent(m_renderer);
    FreeDestroyedTextures();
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
    const SDL_Rect src{sx, sy, static_cast<int>(std::lround(uv[1].x * tw)) - sx,
                       static_cast<int>(std::lround(uv[1].y * th)) - sy};
    if (src.w <= 0 || src.h <= 0) return false;
    const SDL_Color color = ToSdl(command.color);
    // Screen y is up, SDL's is down: the centre flips and the angle turns the other way.
    const float cy = m_frameSize.height - placement->centre.y;
    const SDL_FRect dst{placement->centre.x - placement->width / 2, cy - placement->height / 2,
                        placement->width, placement->height};
    SDL_SetTextureBlendMode(cached.texture, BlendFor(cached.opaque, color));
    SDL_SetTextureColorMod(cached.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(cached.texture, color.a);
    if (placement->degrees == 0.0f) {
        SDL_RenderCopyF(m_renderer, cached.texture, &src, &dst);
    } else {
        SDL_RenderCopyExF(m_renderer, cached.texture, &src, &dst, -placement->degrees, nullptr,
                          SDL_FLIP_NONE);
    }
    return true;
}

void SdlRenderDevice::DrawGeometry(const DrawCommand& command, CachedTexture* cached) {
    SDL_Texture* texture = cached ? cached->texture : nullptr;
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
    if (entry.texture && entry.version == source.Version()) return &entry;
    entry.lifetime = source.Lifetime();
    entry.opaque = AllOpaque(source.PixelWords());
    if (!Upload(entry, source)) {
        DestroySdlCopy(entry);
        m_cache.erase(source.Id());
        return nullptr;
    }
    entry.version = source.Version();
    return &entry;
}

bool SdlRenderDevice::Upload(CachedTexture& entry, const Texture& source) {
    const int w = source.Width(), h = source.Height();
    if (entry.texture && (entry.width != w || entry.height != h)) DestroySdlCopy(entry);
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
        entry.width = w;
        entry.height = h;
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

}  // namespace Engine
