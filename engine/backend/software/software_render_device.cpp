// The engine's software renderer: draw lists into a frame buffer in memory.
//
// Implemented features:
//  [x] Upright sprites and texts, turned, scaled, sheared or mirrored ones (any parallelogram),
//      solid rectangles turned or not and the frame's clear, blended straight from the textures'
//      own pixels (ArgbBlit, SSE2 or AVX2): an image is held once, by its Texture. Fills give the
//      pixels SDL's software renderer gives.
//  [x] Resized sprites, and turned ones that stay put and are not clipped, are blended from
//      pre-scaled copies (ScaledCopies) that skip clear margins.
//  [x] Quads that are no parallelogram are drawn as two triangles.
//  [x] Colour and alpha modulation per quad, straight-alpha blending; point or bilinear
//      filtering per texture; clip rectangles per quad (rotated clips are not supported).
//  [x] The drawings are queued and drawn in one batch when the list ends (once a frame), split
//      in two parts of rows of equal work between the render thread and a helper thread where
//      there are two cores; the rows are independent, so the picture is the same as with one
//      thread. What an opaque full-frame blit covers (the clear under a background) is not drawn.
//  [x] A frame drawn only where it changed (DrawNextFrameOnlyIn): every drawing is clipped to
//      that box, the rest of the buffer keeps the last frame.
//  [x] Read-back of the frame as RGBA8 at any time (the buffer keeps it after EndFrame).
// Limitations:
//  [ ] Axis-aligned upright sprites take whole texels for their UVs.

#include "engine/backend/software/software_render_device.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "engine/media/draw_list.h"
#include "engine/media/texture.h"

namespace Engine {

namespace {

// Textures idle for this many frames are forgotten at the end of a frame.
constexpr int kIdleFramesBeforeFree = 300;
// What a solid quad that is turned samples: one opaque white texel, modulated by its colour.
constexpr std::uint32_t kWhiteTexel = ArgbBlit::kWhite;

// The frame's and the textures' byte order R, G, B, A is this word on little-endian machines
// only, and the blits take alpha from the word's top byte.
static_assert(std::endian::native == std::endian::little);

std::uint32_t ToByte(float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// A colour as a pixel word of the frame (the blits' modulation).
std::uint32_t FrameWord(Color c) {
    return ToByte(c.a) << 24 | ToByte(c.b) << 16 | ToByte(c.g) << 8 | ToByte(c.r);
}

bool AllOpaque(std::span<const std::uint32_t> pixels) {
    return std::all_of(pixels.begin(), pixels.end(),
                       [](std::uint32_t p) { return p >> 24 == 255; });
}

bool IsAxisAlignedRect(const std::array<Vector2, 4>& c) {
    return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
           c[1].x > c[0].x && c[3].y > c[0].y;
}

bool IsUprightUv(const std::array<Vector2, 4>& uv) {
    return uv[0].y == uv[1].y && uv[2].y == uv[3].y && uv[0].x == uv[3].x && uv[1].x == uv[2].x &&
           uv[1].x > uv[0].x && uv[0].y > uv[3].y;
}

// Whether corner 2 is where corners 0, 1 and 3 put it: the quad is a parallelogram.
bool IsParallelogram(const Vector2 (&p)[4]) {
    return Vector2::Distance(p[0] + (p[1] - p[0]) + (p[3] - p[0]), p[2]) <= 0.5f;
}

// The affine map that takes frame pixel p0 to texel t0, p1 to t1 and p3 to t3 (the region's
// texels counted from its corner); empty when the three points hold no area.
std::optional<ArgbBlit::Mapping> MapCorners(Vector2 p0, Vector2 p1, Vector2 p3, Vector2 t0,
                                            Vector2 t1, Vector2 t3,
                                            const ArgbBlit::Region& region) {
    const Vector2 e1 = p1 - p0, e2 = p3 - p0;
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-3f) return std::nullopt;
    ArgbBlit::Mapping m;
    m.alphaX = e2.y / det;
    m.alphaY = -e2.x / det;
    m.alpha0 = -(e2.y * p0.x - e2.x * p0.y) / det;
    m.betaX = -e1.y / det;
    m.betaY = e1.x / det;
    m.beta0 = -(e1.x * p0.y - e1.y * p0.x) / det;
    m.originU = t0.x - region.x;
    m.originV = t0.y - region.y;
    m.acrossU = t1.x - t0.x;
    m.acrossV = t1.y - t0.y;
    m.downU = t3.x - t0.x;
    m.downV = t3.y - t0.y;
    return m;
}

}  // namespace

// The queued jobs and the frame, drawn over one thread's part of the rows. (Drawing the jobs
// band by band, to keep a band in the cache, was measured no faster: the frame fits the L3
// cache, and the sources are prefetched row by row.)
struct SoftwareRenderDevice::JobBatch {
    const std::vector<Job>* jobs;
    std::size_t first;  // the jobs before it are hidden under it
    std::uint32_t* pixels;
    int pitch;

    static void Rows(const void* context, int y0, int y1) {
        const auto& batch = *static_cast<const JobBatch*>(context);
        for (std::size_t i = batch.first; i < batch.jobs->size(); ++i) {
            batch.Draw((*batch.jobs)[i], y0, y1);
        }
    }

    void Draw(const Job& job, int y0, int y1) const {
        const int from = std::max(y0, job.y0), to = std::min(y1, job.y1);
        if (from >= to) return;
        std::uint32_t* topLeft = pixels + static_cast<std::ptrdiff_t>(from) * pitch + job.x0;
        switch (job.kind) {
            case Job::Kind::Transformed:
                ArgbBlit::Transformed(job.region, job.mapping, pixels, pitch, job.x0, from, job.x1,
                                      to, job.modulate, job.bilinear);
                break;
            case Job::Kind::Blit: {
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
            case Job::Kind::Fill:
                ArgbBlit::Fill(topLeft, pitch, job.x1 - job.x0, to - from, job.modulate, job.blend);
                break;
        }
    }
};

SoftwareRenderDevice::SoftwareRenderDevice(PixelSize size) {
    Resize(size);
    if (std::thread::hardware_concurrency() >= 2) m_rows.SetHelper(true);
}

SoftwareRenderDevice::~SoftwareRenderDevice() = default;

void SoftwareRenderDevice::Resize(PixelSize size) {
    Flush();
    m_size = PixelSize{std::max(size.width, 0), std::max(size.height, 0)};
    m_pixels.assign(static_cast<std::size_t>(m_size.width) * m_size.height, 0u);
    SetDrawBox(FrameBox{0, 0, m_size.width, m_size.height});
}

void SoftwareRenderDevice::SetDrawBox(const FrameBox& box) {
    m_drawBox[0] = std::clamp(box.x, 0, m_size.width);
    m_drawBox[1] = std::clamp(box.y, 0, m_size.height);
    m_drawBox[2] = std::clamp(box.x + box.width, m_drawBox[0], m_size.width);
    m_drawBox[3] = std::clamp(box.y + box.height, m_drawBox[1], m_size.height);
}

void SoftwareRenderDevice::SetDrawThreads(int threads) {
    m_rows.SetHelper(threads >= 2);
}

void SoftwareRenderDevice::BeginFrame(Color clearColor) {
    Flush();
    ++m_frame;
    m_drawCalls = 0;
    m_clipOn = false;
    SetDrawBox(std::exchange(m_nextDrawBox, std::nullopt)
                   .value_or(FrameBox{0, 0, m_size.width, m_size.height}));
    // Queued with the blits: skipped when an opaque blit covers the frame.
    Fill(0, 0, m_size.width, m_size.height, FrameWord(clearColor), false, false);
}

void SoftwareRenderDevice::Submit(const DrawList& list) {
    for (const DrawCommand& command : list.Commands()) Draw(command);
    // The queued blits read the textures' pixels, which are borrowed until here.
    Flush();
}

void SoftwareRenderDevice::EndFrame() {
    Flush();
    m_scaled.EndFrame(m_frame);
    FreeDestroyedTextures();
    if (m_frame % 60 == 0) TrimTextureCache(kIdleFramesBeforeFree);
}

void SoftwareRenderDevice::FreeDestroyedTextures() {
    std::erase_if(m_cache, [](const auto& item) { return item.second.lifetime.expired(); });
}

void SoftwareRenderDevice::TrimTextureCache(int frames) {
    Flush();
    const std::uint64_t keepAfter =
        m_frame > static_cast<std::uint64_t>(frames) ? m_frame - frames : 0;
    std::erase_if(m_cache, [&](const auto& item) {
        return item.second.lastFrame < keepAfter || frames <= 0;
    });
}

std::optional<Image> SoftwareRenderDevice::ReadPixels() {
    Flush();
    if (m_size.width <= 0 || m_size.height <= 0) return std::nullopt;
    Image image;
    image.width = m_size.width;
    image.height = m_size.height;
    // The words' bytes are R, G, B, A in memory: the image's own order.
    image.pixels.resize(m_pixels.size() * 4);
    std::memcpy(image.pixels.data(), m_pixels.data(), image.pixels.size());
    return image;
}

void SoftwareRenderDevice::Draw(const DrawCommand& command) {
    if (command.color.a <= 0.0f) return;
    ApplyClip(command);
    if (!command.texture) {
        ++m_drawCalls;
        DrawSolid(command);
        return;
    }
    if (command.texture->Width() == 0 || command.texture->Height() == 0) return;
    CachedTexture* texture = Prepare(*command.texture);
    ++m_drawCalls;
    if (IsAxisAlignedRect(command.corners) && DrawUpright(command, *texture)) return;
    const ArgbBlit::Region region = SampledRegion(command, *texture);
    const bool bilinear = command.texture->Filter() == FilterMode::Bilinear;
    if (!DrawTransformed(command, region, texture->width, texture->height, bilinear,
                         command.texture)) {
        DrawTriangles(command, region, texture->width, texture->height, bilinear);
    }
}

void SoftwareRenderDevice::ApplyClip(const DrawCommand& command) {
    m_clipOn = command.hasClip;
    if (!command.hasClip) return;
    // Screen y is up, the frame's rows go down. The box takes every pixel the clip touches.
    const int x0 = static_cast<int>(std::floor(command.clip.x));
    const int x1 = static_cast<int>(std::ceil(command.clip.xMax()));
    const int top = static_cast<int>(std::floor(m_size.height - command.clip.yMax()));
    const int bottom = static_cast<int>(std::ceil(m_size.height - command.clip.y));
    m_clip[0] = x0;
    m_clip[1] = top;
    m_clip[2] = std::max(x0, x1);
    m_clip[3] = std::max(top, bottom);
}

void SoftwareRenderDevice::DrawSolid(const DrawCommand& command) {
    const auto& c = command.corners;
    if (IsAxisAlignedRect(c)) {
        // The box SDL's software renderer fills for this rectangle: corner and size truncated,
        // at least one pixel wide and high.
        const float top = m_size.height - c[3].y;
        const int x = static_cast<int>(c[0].x), y = static_cast<int>(top);
        const int w = std::max(static_cast<int>(c[1].x - c[0].x), 1),
                  h = std::max(static_cast<int>(c[3].y - c[0].y), 1);
        Fill(x, y, x + w, y + h, FrameWord(command.color), ToByte(command.color.a) != 255, true);
        return;
    }
    const ArgbBlit::Region white{&kWhiteTexel, 1, 0, 0, 1, 1};
    if (!DrawTransformed(command, white, 1, 1, false, nullptr)) {
        DrawTriangles(command, white, 1, 1, false);
    }
}

bool SoftwareRenderDevice::DrawUpright(const DrawCommand& command, CachedTexture& cached) {
    if (!IsUprightUv(command.uvs)) return false;
    const float tw = static_cast<float>(cached.width), th = static_cast<float>(cached.height);
    const auto& uv = command.uvs;
    const int sx = static_cast<int>(std::lround(uv[3].x * tw));
    const int sy = static_cast<int>(std::lround(uv[3].y * th));
    const int sw = static_cast<int>(std::lround(uv[1].x * tw)) - sx;
    const int sh = static_cast<int>(std::lround(uv[1].y * th)) - sy;
    if (sw <= 0 || sh <= 0) return false;
    const auto& c = command.corners;
    const float width = c[1].x - c[0].x, height = c[3].y - c[0].y;
    const Vector2 centre = (c[0] + c[2]) * 0.5f;
    const int w = static_cast<int>(std::lround(width));
    const int h = static_cast<int>(std::lround(height));
    // Screen y is up, the frame's rows go down.
    float left = centre.x - width / 2, top = m_size.height - centre.y - height / 2;
    Blit blit{cached.pixels, cached.width, sx, sy, w, h};
    blit.opaque = cached.opaque;
    if (w != sw || h != sh) {
        const auto copy = m_scaled.Get(*command.texture, sx, sy, sw, sh, w, h, m_frame);
        // A size seen for the first time (a scale tween) is drawn without making a copy.
        if (!copy.pixels) return false;
        blit = Blit{copy.pixels, w, 0, 0, w, h};
        blit.opaque = copy.opaque;
        blit.premultiplied = true;
        blit.spans = copy.spans;
        // Whole pixels, so the copy is blended one to one.
        left = std::round(left), top = std::round(top);
    }
    blit.dx = static_cast<int>(std::lround(left));
    blit.dy = static_cast<int>(std::lround(top));
    blit.modulate = FrameWord(command.color);
    QueueBlit(blit);
    return true;
}

ArgbBlit::Region SoftwareRenderDevice::SampledRegion(const DrawCommand& command,
                                                     CachedTexture& cached) {
    // The texels the UVs cover, so atlas neighbours never bleed in.
    float minU = command.uvs[0].x * cached.width, maxU = minU;
    float minV = command.uvs[0].y * cached.height, maxV = minV;
    for (int i = 1; i < 4; ++i) {
        const float u = command.uvs[i].x * cached.width, v = command.uvs[i].y * cached.height;
        minU = std::min(minU, u), maxU = std::max(maxU, u);
        minV = std::min(minV, v), maxV = std::max(maxV, v);
    }
    ArgbBlit::Region region;
    // Sampled straight from the texture, each texel premultiplied as it is read: a turned or
    // scaled sprite needs no premultiplied copy of its texture (opaque texels are their own).
    region.pixels = cached.pixels;
    region.straight = !cached.opaque;
    region.pitch = cached.width;
    region.x = std::clamp(static_cast<int>(std::floor(minU + 1e-3f)), 0, cached.width - 1);
    region.y = std::clamp(static_cast<int>(std::floor(minV + 1e-3f)), 0, cached.height - 1);
    region.width =
        std::clamp(static_cast<int>(std::ceil(maxU - 1e-3f)), region.x + 1, cached.width) -
        region.x;
    region.height =
        std::clamp(static_cast<int>(std::ceil(maxV - 1e-3f)), region.y + 1, cached.height) -
        region.y;
    return region;
}

bool SoftwareRenderDevice::DrawTransformed(const DrawCommand& command,
                                           const ArgbBlit::Region& region, int texW, int texH,
                                           bool bilinear, const Texture* copyOf) {
    const float screenH = static_cast<float>(m_size.height);
    Vector2 p[4], t[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = {command.corners[i].x, screenH - command.corners[i].y};
        t[i] = {command.uvs[i].x * texW, command.uvs[i].y * texH};
    }
    // Only parallelograms map affinely; anything else is drawn as triangles.
    if (!IsParallelogram(p) || !IsParallelogram(t)) return false;
    const auto mapping = MapCorners(p[0], p[1], p[3], t[0], t[1], t[3], region);
    if (!mapping) return true;  // no area: nothing to draw
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
    }
    Job job;
    job.kind = Job::Kind::Transformed;
    job.x0 = static_cast<int>(std::floor(minX));
    job.y0 = static_cast<int>(std::floor(minY));
    job.x1 = static_cast<int>(std::ceil(maxX));
    job.y1 = static_cast<int>(std::ceil(maxY));
    const Job whole = job;
    // Not yet to the part of the frame drawn: a copy is made of the whole sprite.
    if (!ClipBox(job, true, false)) return true;
    job.modulate = FrameWord(command.color);
    job.region = region;
    job.mapping = *mapping;
    job.bilinear = bilinear;
    // A turned sprite that stays put is drawn from a copy of what this job draws (the same
    // bytes; only the sprite's unclipped box can be copied, as clipping moves the first sample
    // of a row). The copy is asked for even outside the part drawn, so it stays.
    const bool clipped =
        job.x0 != whole.x0 || job.y0 != whole.y0 || job.x1 != whole.x1 || job.y1 != whole.y1;
    const auto copy = clipped || !copyOf
                          ? ScaledCopies::Entry{}
                          : m_scaled.GetTransformed(*copyOf, region, *mapping, job.x0, job.y0,
                                                    job.x1, job.y1, bilinear, m_frame);
    if (copy.pixels) {
        Blit blit{copy.pixels, job.x1 - job.x0, 0, 0, job.x1 - job.x0, job.y1 - job.y0};
        blit.dx = job.x0, blit.dy = job.y0;
        blit.modulate = job.modulate;
        blit.opaque = copy.opaque;
        blit.premultiplied = true;
        blit.spans = copy.spans;
        QueueBlit(blit);
        return true;
    }
    if (ClipBox(job, true)) m_jobs.push_back(job);
    return true;
}

void SoftwareRenderDevice::DrawTriangles(const DrawCommand& command, const ArgbBlit::Region& region,
                                         int texW, int texH, bool bilinear) {
    const float screenH = static_cast<float>(m_size.height);
    Vector2 p[4], t[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = {command.corners[i].x, screenH - command.corners[i].y};
        t[i] = {command.uvs[i].x * texW, command.uvs[i].y * texH};
    }
    // Corners 0, 1, 3 and corners 2, 3, 1: the halves on either side of the 1-3 diagonal.
    const int halves[2][3] = {{0, 1, 3}, {2, 3, 1}};
    for (const auto& corner : halves) {
        auto mapping = MapCorners(p[corner[0]], p[corner[1]], p[corner[2]], t[corner[0]],
                                  t[corner[1]], t[corner[2]], region);
        if (!mapping) continue;
        mapping->triangle = true;
        Job job;
        job.kind = Job::Kind::Transformed;
        const auto [minX, maxX] = std::minmax({p[corner[0]].x, p[corner[1]].x, p[corner[2]].x});
        const auto [minY, maxY] = std::minmax({p[corner[0]].y, p[corner[1]].y, p[corner[2]].y});
        job.x0 = static_cast<int>(std::floor(minX));
        job.y0 = static_cast<int>(std::floor(minY));
        job.x1 = static_cast<int>(std::ceil(maxX));
        job.y1 = static_cast<int>(std::ceil(maxY));
        if (!ClipBox(job, true)) continue;
        job.modulate = FrameWord(command.color);
        job.region = region;
        job.mapping = *mapping;
        job.bilinear = bilinear;
        m_jobs.push_back(job);
    }
}

SoftwareRenderDevice::CachedTexture* SoftwareRenderDevice::Prepare(const Texture& source) {
    CachedTexture& entry = m_cache[source.Id()];
    entry.lastFrame = m_frame;
    if (entry.version != source.Version()) {
        entry.lifetime = source.Lifetime();
        entry.opaque = AllOpaque(source.PixelWords());
        entry.width = source.Width();
        entry.height = source.Height();
        entry.version = source.Version();
    }
    // Drawn from the texture's own pixels; they stay put until Submit returns.
    entry.pixels = source.PixelWords().data();
    return &entry;
}

void SoftwareRenderDevice::QueueBlit(const Blit& blit) {
    Job job;
    job.x0 = blit.dx, job.y0 = blit.dy, job.x1 = blit.dx + blit.w, job.y1 = blit.dy + blit.h;
    if ((blit.modulate >> 24) == 0 || !ClipBox(job, true)) return;
    // The box may have lost rows and columns at its top and left: the source moves with it.
    const int skipX = job.x0 - blit.dx, skipY = job.y0 - blit.dy;
    job.modulate = blit.modulate;
    job.src = blit.spans ? blit.pixels
                         : blit.pixels + static_cast<std::ptrdiff_t>(blit.sy + skipY) * blit.pitch +
                               (blit.sx + skipX);
    job.srcPitch = blit.pitch;
    job.opaque = blit.opaque;
    job.premultiplied = blit.premultiplied;
    if (blit.spans) {
        job.spans = blit.spans + (blit.sy + skipY);
        job.spanX = blit.sx + skipX;
    }
    m_jobs.push_back(job);
}

void SoftwareRenderDevice::Fill(int x0, int y0, int x1, int y1, std::uint32_t colour, bool blend,
                                bool clip) {
    Job job;
    job.kind = Job::Kind::Fill;
    job.x0 = x0, job.y0 = y0, job.x1 = x1, job.y1 = y1;
    if (!ClipBox(job, clip)) return;
    job.modulate = colour;
    job.blend = blend;
    m_jobs.push_back(job);
}

bool SoftwareRenderDevice::ClipBox(Job& job, bool clip, bool drawBox) const {
    job.x0 = std::max(0, job.x0), job.y0 = std::max(0, job.y0);
    job.x1 = std::min(m_size.width, job.x1), job.y1 = std::min(m_size.height, job.y1);
    if (drawBox) {
        job.x0 = std::max(job.x0, m_drawBox[0]);
        job.y0 = std::max(job.y0, m_drawBox[1]);
        job.x1 = std::min(job.x1, m_drawBox[2]);
        job.y1 = std::min(job.y1, m_drawBox[3]);
    }
    if (clip && m_clipOn) {
        job.x0 = std::max(job.x0, m_clip[0]);
        job.y0 = std::max(job.y0, m_clip[1]);
        job.x1 = std::min(job.x1, m_clip[2]);
        job.y1 = std::min(job.y1, m_clip[3]);
    }
    return job.x0 < job.x1 && job.y0 < job.y1;
}

bool SoftwareRenderDevice::CoversFrame(const Job& job) const {
    if (job.x0 > m_drawBox[0] || job.y0 > m_drawBox[1] || job.x1 < m_drawBox[2] ||
        job.y1 < m_drawBox[3]) {
        return false;
    }
    switch (job.kind) {
        case Job::Kind::Blit:
            return job.opaque && job.modulate == ArgbBlit::kWhite;
        case Job::Kind::Fill:
            return !job.blend || job.modulate >> 24 == 255;
        case Job::Kind::Transformed:
            return false;
    }
    return false;
}

void SoftwareRenderDevice::Flush() {
    if (m_jobs.empty()) return;
    // Jobs under the last one that covers the frame (the clear under a full-screen background)
    // would be drawn over at once: they are skipped.
    std::size_t first = m_jobs.size() - 1;
    while (first > 0 && !CoversFrame(m_jobs[first])) --first;
    // The helper takes the rows below the one where half of the work lies above.
    const int height = m_size.height;
    m_rowWork.assign(static_cast<std::size_t>(height) + 1, 0);
    std::int64_t total = 0;
    for (std::size_t i = first; i < m_jobs.size(); ++i) {
        const Job& job = m_jobs[i];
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
    const JobBatch batch{&m_jobs, first, m_pixels.data(), m_size.width};
    m_rows.Run(&JobBatch::Rows, &batch, 0, height, total, split);
    m_jobs.clear();
}

}  // namespace Engine
