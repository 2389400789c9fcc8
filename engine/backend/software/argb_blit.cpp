// Software blending for the software render device.
//
// Implemented features:
//  [x] Straight-alpha "over" of upright blocks with colour and alpha modulation, and the same
//      for premultiplied blocks (the surface's pre-scaled copies), which may be limited to the
//      span of each row that holds something.
//  [x] Filled rectangles, copied when opaque, else blended with SDL's own arithmetic.
//  [x] Parallelograms (turned, scaled, sheared sprites) and triangles by an affine map, exact
//      spans per row, bilinear (premultiplied, so no dark fringes) or nearest sampling, from
//      premultiplied texels or from straight ones premultiplied as they are read (no copy).
//  [x] Row kernels for AVX2 where the CPU has it (asked at run time) and SSE2 (every x86-64),
//      and a portable scalar loop for the rest of each row and other CPUs; all give the same
//      pixels. Bilinear rows run eight pixels at a time on AVX2, two on SSE2;
//      upright scaled rows mix their two source rows once per column first.
// Limitations:
//  [ ] Nearest-texel sampling and the clamped texels at a picture's edge are scalar.
//  [ ] Strong downscales are bilinear, not averaged, so they may alias.

#include "engine/backend/software/argb_blit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/backend/software/argb_blit_simd.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Engine {

namespace {

using Isa = ArgbBlit::Isa;

ArgbBlit::Isa Widest() {
#if defined(__SSE2__)
    return Simd::HasAvx2() ? Isa::Avx2 : Isa::Sse2;
#else
    return Isa::Scalar;
#endif
}

std::atomic<Isa>& Active() {
    static std::atomic<Isa> active{Widest()};
    return active;
}

inline Isa Current() {
    return Active().load(std::memory_order_relaxed);
}

// x / 255 rounded, for x <= 255 * 255; the vector kernels compute the same.
inline std::uint32_t Div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline std::uint32_t Channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xFFu;
}

inline std::uint32_t Modulate(std::uint32_t s, std::uint32_t m) {
    if (m == ArgbBlit::kWhite) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= Div255(Channel(s, shift) * Channel(m, shift)) << shift;
    }
    return out;
}

inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= Div255(Channel(s, shift) * a + Channel(d, shift) * (255 - a)) << shift;
    }
    return out | (a + Div255(Channel(d, 24) * (255 - a))) << 24;
}

// The first pixels of a row drawn by the vector kernels the blits may use: `avx2(0)` and then
// `sse2(from)` for the pixels from `from` on, each returning how many it drew; returns how many
// they drew together (the caller draws the rest).
template <typename Avx2, typename Sse2>
int VectorPart(Avx2 avx2, Sse2 sse2) {
    int x = 0;
#if defined(__SSE2__)
    switch (Current()) {
        case Isa::Avx2:
            x = avx2();
            [[fallthrough]];
        case Isa::Sse2:
            x += sse2(x);
            break;
        case Isa::Scalar:
            break;
    }
#else
    (void)avx2, (void)sse2;
#endif
    return x;
}

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    int x = VectorPart(
        [&] { return Simd::BlendRowAvx2(src, dst, w, mod); },
        [&](int from) { return Simd::BlendRowSse2(src + from, dst + from, w - from, mod); });
    for (; x < w; ++x) dst[x] = BlendPixel(Modulate(src[x], mod), dst[x]);
}

// SDL's blended fill: every product divided by 255 and truncated.
inline std::uint32_t FillPixel(std::uint32_t colour, std::uint32_t d) {
    const std::uint32_t a = colour >> 24, keep = 255 - a;
    std::uint32_t out = (Channel(d, 24) * keep / 255 + a) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= (Channel(d, shift) * keep / 255 + Channel(colour, shift) * a / 255) << shift;
    }
    return out;
}

void FillRow(std::uint32_t* dst, int w, std::uint32_t argb) {
    int x = VectorPart([&] { return Simd::FillRowAvx2(dst, w, argb); },
                       [&](int from) { return Simd::FillRowSse2(dst + from, w - from, argb); });
    for (; x < w; ++x) dst[x] = FillPixel(argb, dst[x]);
}

// Rows this far ahead are asked into the cache while the current one blends: a sprite's
// destination rows are a frame's width apart, too far for the hardware prefetcher to follow,
// and its source is read a band at a time, sprite after sprite.
constexpr int kPrefetchRows = 4;

inline void PrefetchRow(const std::uint32_t* row, int w) {
#if defined(__SSE2__)
    for (int x = 0; x < w; x += 16)
        _mm_prefetch(reinterpret_cast<const char*>(row + x), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(row + w - 1), _MM_HINT_T0);
#else
    (void)row;
    (void)w;
#endif
}

// The columns [from, to) of a block's row that its RowSpan leaves to draw (all without spans).
struct RowPart {
    int from = 0, to = 0;
};

RowPart PartOf(const ArgbBlit::RowSpan* spans, int spanX, int y, int w) {
    if (!spans) return {0, w};
    auto clamp = [&](int x) { return std::clamp(x - spanX, 0, w); };
    return {clamp(spans[y].first), clamp(spans[y].end)};
}

// A w x h block blended row by row with `row`; an opaque source under opaque white is copied.
// With spans, src is packed and only the part of each row they leave is read. (Copying each
// row's opaque run apart was measured a little slower: the kernels store opaque pixels without
// blending them.)
template <typename Row>
void BlendBlock(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w,
                int h, std::uint32_t modulate, bool opaqueSource, Row row,
                const ArgbBlit::RowSpan* spans = nullptr, int spanX = 0) {
    if (w <= 0 || h <= 0 || (modulate >> 24) == 0) return;
    // The source pixel of the block's column x (inside the row's part) in row y.
    auto source = [&](int y, int x) {
        if (!spans) return src + static_cast<std::ptrdiff_t>(y) * srcPitch + x;
        return src + (static_cast<std::ptrdiff_t>(spans[y].offset) + spanX + x - spans[y].first);
    };
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (y + kPrefetchRows < h) {
            const RowPart ahead = PartOf(spans, spanX, y + kPrefetchRows, w);
            if (ahead.from < ahead.to) {
                PrefetchRow(source(y + kPrefetchRows, ahead.from), ahead.to - ahead.from);
                PrefetchRow(d + kPrefetchRows * dstPitch + ahead.from, ahead.to - ahead.from);
            }
        }
        const RowPart part = PartOf(spans, spanX, y, w);
        if (part.from >= part.to) continue;
        const std::uint32_t* s = source(y, part.from);
        if (modulate == ArgbBlit::kWhite && opaqueSource) {
            std::memcpy(d + part.from, s, static_cast<std::size_t>(part.to - part.from) * 4);
        } else {
            row(s, d + part.from, part.to - part.from, modulate);
        }
    }
}

}  // namespace

ArgbBlit::Isa ArgbBlit::BestIsa() {
    return Widest();
}

ArgbBlit::Isa ArgbBlit::UseIsa(Isa isa) {
    const Isa used = std::min(isa, Widest());
    Active().store(used);
    return used;
}

ArgbBlit::Isa ArgbBlit::ActiveIsa() {
    return Current();
}

void ArgbBlit::Over(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w,
                    int h, std::uint32_t modulate, bool opaqueSource) {
    BlendBlock(src, srcPitch, dst, dstPitch, w, h, modulate, opaqueSource, BlendRow);
}

void ArgbBlit::Fill(std::uint32_t* dst, int dstPitch, int w, int h, std::uint32_t argb,
                    bool blend) {
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (!blend || argb >> 24 == 255) {
            std::fill(d, d + w, argb);
        } else {
            FillRow(d, w, argb);
        }
    }
}

namespace {

// The x range [from, to) of a row where lo <= c0 + cx * (x + 0.5) < hi.
void LimitSpan(float c0, float cx, float lo, float hi, float& from, float& to) {
    if (std::fabs(cx) < 1e-9f) {
        if (c0 < lo || c0 >= hi) to = from;  // the whole row is outside
        return;
    }
    float a = (lo - c0) / cx - 0.5f, b = (hi - c0) / cx - 0.5f;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

// a + (b - a) * t / 256 in both 8-bit channel pairs of a packed pixel, truncated.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    const std::uint32_t it = 256 - t;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * it + (b & 0x00FF00FFu) * t) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0x00FF00FFu) * it + ((b >> 8) & 0x00FF00FFu) * t) & 0xFF00FF00u;
    return rb | ag;
}

using Simd::Div255Lanes;
using Simd::PremultipliedTexel;

// A texel as the blends take it: premultiplied (straight texels are premultiplied as read).
inline std::uint32_t Tap(std::uint32_t p, bool straight) {
    return straight ? PremultipliedTexel(p) : p;
}

// The texel pairs at row0[0..1] and row1[0..1] mixed by fy, then the two columns by fx (the
// order the vector kernels mix in).
inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1,
                              std::uint32_t fx, std::uint32_t fy, bool straight) {
    return Lerp(Lerp(Tap(row0[0], straight), Tap(row1[0], straight), fy),
                Lerp(Tap(row0[1], straight), Tap(row1[1], straight), fy), fx);
}


// Every channel of a packed pixel times k / 255.
inline std::uint32_t ScaleAll(std::uint32_t p, std::uint32_t k) {
    return Div255Lanes((p & 0x00FF00FFu) * k) | Div255Lanes(((p >> 8) & 0x00FF00FFu) * k) << 8;
}

// A premultiplied source pixel over a straight-alpha destination.
inline std::uint32_t PremultipliedOver(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const std::uint32_t k = 255 - a;
    const std::uint32_t rb = (s & 0x00FF00FFu) + Div255Lanes((d & 0x00FF00FFu) * k);
    const std::uint32_t ag = ((s >> 8) & 0x00FF00FFu) + Div255Lanes(((d >> 8) & 0x00FF00FFu) * k);
    return (rb & 0x00FF00FFu) | (ag & 0x00FF00FFu) << 8;
}

inline std::uint32_t ModulatePremultiplied(std::uint32_t s, std::uint32_t mod) {
    if (mod == ArgbBlit::kWhite) return s;
    const std::uint32_t ma = mod >> 24;
    if ((mod & 0x00FFFFFFu) == 0x00FFFFFFu) return ScaleAll(s, ma);
    std::uint32_t out = Div255(Channel(s, 24) * ma) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= Div255(Div255(Channel(s, shift) * Channel(mod, shift)) * ma) << shift;
    }
    return out;
}

void OverPremultipliedRow(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    int x =
        VectorPart([&] { return Simd::OverPremultipliedRowAvx2(src, dst, w, mod); },
                   [&](int from) {
                       return Simd::OverPremultipliedRowSse2(src + from, dst + from, w - from, mod);
                   });
    for (; x < w; ++x) dst[x] = PremultipliedOver(ModulatePremultiplied(src[x], mod), dst[x]);
}

// The first pixels of an interior span (every tap inside the picture) drawn by the widest
// kernel; returns how many.
int InteriorKernel(const std::uint32_t* base, int pitch, std::int32_t u, std::int32_t v,
                   std::int32_t stepU, std::int32_t stepV, int count, std::uint32_t* dst,
                   std::uint32_t mod, bool straight) {
    int x = 0;
#if defined(__SSE2__)
    const Isa isa = Current();
    if (isa == Isa::Scalar) return 0;
    if (stepV == 0) {
        // Upright: the row samples one pair of source rows all along.
        const std::uint32_t* r0 = base + static_cast<std::ptrdiff_t>(v >> 16) * pitch;
        const std::uint32_t fy = (v >> 8) & 0xFF;
        if (isa == Isa::Avx2)
            x = Simd::UprightSpanAvx2(r0, r0 + pitch, fy, u, stepU, count, dst, mod, straight);
        x += Simd::UprightSpanSse2(r0, r0 + pitch, fy, u + x * stepU, stepU, count - x, dst + x,
                                   mod, straight);
        return x;
    }
    if (isa == Isa::Avx2)
        x = Simd::BilinearSpanAvx2(base, pitch, u, v, stepU, stepV, count, dst, mod, straight);
    x += Simd::BilinearSpanSse2(base, pitch, u + x * stepU, v + x * stepV, stepU, stepV, count - x,
                                dst + x, mod, straight);
#else
    (void)base, (void)pitch, (void)u, (void)v, (void)stepU, (void)stepV, (void)count, (void)dst,
        (void)mod, (void)straight;
#endif
    return x;
}

}  // namespace

void ArgbBlit::OverPremultiplied(const std::uint32_t* src, int srcPitch, std::uint32_t* dst,
                                 int dstPitch, int w, int h, std::uint32_t modulate,
                                 bool opaqueSource, const RowSpan* spans, int spanX) {
    BlendBlock(src, srcPitch, dst, dstPitch, w, h, modulate, opaqueSource, OverPremultipliedRow,
               spans, spanX);
}

std::vector<std::uint32_t> ArgbBlit::PackRows(const std::uint32_t* pixels, int w, int h,
                                              RowSpan* spans) {
    std::vector<std::uint32_t> packed;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * w;
        int first = 0, end = w;
        while (first < w && row[first] >> 24 == 0) ++first;
        while (end > first && row[end - 1] >> 24 == 0) --end;
        spans[y] = RowSpan{first, end, static_cast<std::int32_t>(packed.size())};
        packed.insert(packed.end(), row + first, row + end);
    }
    return packed;
}

void ArgbBlit::Premultiply(const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    std::transform(src, src + count, dst, PremultipliedTexel);
}

namespace {

// The steps k in [0, count) where lo <= c + step * k < hi, shrunk by one step at each end so
// fixed-point rounding can never leave the range; empty as first == last.
void StepRange(std::int64_t c, std::int64_t step, std::int64_t lo, std::int64_t hi, int count,
               int& first, int& last) {
    if (step == 0) {
        if (c < lo || c >= hi) last = first;
        return;
    }
    double a = static_cast<double>(lo - c) / step, b = static_cast<double>(hi - c) / step;
    if (a > b) std::swap(a, b);
    first = std::max(first, static_cast<int>(std::ceil(a)) + 1);
    last = std::min(last, static_cast<int>(std::floor(b)) - 1);
    last = std::min(last, count);
    if (last < first) last = first;
}

// Where in a row of `count` pixels both bilinear taps stay inside the region in x...
void InteriorSpanX(std::int32_t u, std::int32_t stepU, int lastX, int count, int& first,
                   int& last) {
    first = 0;
    last = count;
    StepRange(u, stepU, 0, static_cast<std::int64_t>(lastX) << 16, count, first, last);
}

// ...and, narrowing [first, last), in y.
void InteriorSpanY(std::int32_t v, std::int32_t stepV, int lastY, int count, int& first,
                   int& last) {
    StepRange(v, stepV, 0, static_cast<std::int64_t>(lastY) << 16, count, first, last);
}

}  // namespace

void ArgbBlit::Transformed(const Region& src, const Mapping& m, std::uint32_t* dst, int dstPitch,
                           int x0, int y0, int x1, int y1, std::uint32_t modulate, bool bilinear,
                           int originX, int originY) {
    if (src.width <= 0 || src.height <= 0 || (modulate >> 24) == 0) return;
    // Source coordinates in 16.16 fixed point, stepped along each row.
    const float uX = m.alphaX * m.acrossU + m.betaX * m.downU;
    const float vX = m.alphaX * m.acrossV + m.betaX * m.downV;
    const std::int32_t stepU = static_cast<std::int32_t>(uX * 65536.0f);
    const std::int32_t stepV = static_cast<std::int32_t>(vX * 65536.0f);
    const std::int32_t maxU = (src.width << 16) - 1, maxV = (src.height << 16) - 1;
    const int lastX = src.width - 1, lastY = src.height - 1;
    const std::uint32_t* base = src.pixels + static_cast<std::ptrdiff_t>(src.y) * src.pitch + src.x;
    // Upright (not turned, not sheared): every row inside has the same span and the same taps
    // in x, worked out once; only v moves from row to row.
    const bool upright =
        m.alphaY == 0 && m.betaX == 0 && m.acrossV == 0 && m.downU == 0 && !m.triangle;
    int uprightStart = 0, uprightEnd = 0, uprightInner = 0, uprightInnerEnd = 0;
    bool uprightKnown = false;
    for (int y = y0; y < y1; ++y) {
        const float cy = y + 0.5f;
        const float alphaRow = m.alpha0 + m.alphaY * cy, betaRow = m.beta0 + m.betaY * cy;
        int start = uprightStart, end = uprightEnd;
        if (upright && uprightKnown) {
            if (betaRow < 0.0f || betaRow >= 1.0f) continue;  // above or below the picture
        } else {
            float from = static_cast<float>(x0), to = static_cast<float>(x1);
            LimitSpan(alphaRow, m.alphaX, 0.0f, 1.0f, from, to);
            LimitSpan(betaRow, m.betaX, 0.0f, 1.0f, from, to);
            if (m.triangle) LimitSpan(alphaRow + betaRow, m.alphaX + m.betaX, 0.0f, 1.0f, from, to);
            start = std::max(x0, static_cast<int>(std::ceil(from)));
            end = std::min(x1, static_cast<int>(std::ceil(to)));
        }
        if (start >= end) continue;
        const float cx = start + 0.5f;
        const float a = alphaRow + m.alphaX * cx, b = betaRow + m.betaX * cx;
        // Bilinear taps sit half a texel before the sample point.
        const float shift = bilinear ? 0.5f : 0.0f;
        std::int32_t u =
            static_cast<std::int32_t>((m.originU + a * m.acrossU + b * m.downU - shift) * 65536.0f);
        std::int32_t v =
            static_cast<std::int32_t>((m.originV + a * m.acrossV + b * m.downV - shift) * 65536.0f);
        // Row y of dst, indexed by x - originX.
        std::uint32_t* row = dst + static_cast<std::ptrdiff_t>(y - originY) * dstPitch;
        if (y + kPrefetchRows < y1) {
            // The span moves little from row to row: a margin covers a turned edge.
            const int from = std::max(x0, start - 16), to = std::min(x1, end + 16);
            PrefetchRow(row + kPrefetchRows * dstPitch + (from - originX), to - from);
        }
        // Inside [inner, innerEnd) every bilinear tap lies in the region: no clamping there.
        int inner = 0, innerEnd = 0;
        if (bilinear && upright) {
            if (!uprightKnown) {
                InteriorSpanX(u, stepU, lastX, end - start, uprightInner, uprightInnerEnd);
                uprightStart = start, uprightEnd = end, uprightKnown = true;
            }
            inner = uprightInner, innerEnd = uprightInnerEnd;
            InteriorSpanY(v, stepV, lastY, end - start, inner, innerEnd);
        } else if (bilinear) {
            InteriorSpanX(u, stepU, lastX, end - start, inner, innerEnd);
            InteriorSpanY(v, stepV, lastY, end - start, inner, innerEnd);
        }
        inner += start;
        innerEnd += start;
        int x = start;
        for (; x < end; ++x, u += stepU, v += stepV) {
            if (x == inner) {
                const int drawn =
                    InteriorKernel(base, src.pitch, u, v, stepU, stepV, innerEnd - inner,
                                   row + (inner - originX), modulate, src.straight);
                x += drawn;
                u += drawn * stepU;
                v += drawn * stepV;
                for (; x < innerEnd; ++x, u += stepU, v += stepV) {
                    const std::uint32_t* r0 =
                        base + static_cast<std::ptrdiff_t>(v >> 16) * src.pitch + (u >> 16);
                    const std::uint32_t* r1 = r0 + src.pitch;
                    if ((r0[0] | r0[1] | r1[0] | r1[1]) >> 24 == 0) continue;  // clear texels
                    const std::uint32_t p =
                        Bilinear(r0, r1, (u >> 8) & 0xFF, (v >> 8) & 0xFF, src.straight);
                    std::uint32_t& out = row[x - originX];
                    out = PremultipliedOver(ModulatePremultiplied(p, modulate), out);
                }
                if (x >= end) break;
            }
            std::uint32_t p;
            if (bilinear) {
                const int tx = std::clamp(u >> 16, -1, lastX), ty = std::clamp(v >> 16, -1, lastY);
                const std::uint32_t fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
                const int xa = std::max(tx, 0), xb = std::min(tx + 1, lastX);
                const std::uint32_t* r0 =
                    base + static_cast<std::ptrdiff_t>(std::max(ty, 0)) * src.pitch;
                const std::uint32_t* r1 =
                    base + static_cast<std::ptrdiff_t>(std::min(ty + 1, lastY)) * src.pitch;
                if ((r0[xa] | r0[xb] | r1[xa] | r1[xb]) >> 24 == 0) continue;  // clear texels
                const bool straight = src.straight;
                p = Lerp(Lerp(Tap(r0[xa], straight), Tap(r1[xa], straight), fy),
                         Lerp(Tap(r0[xb], straight), Tap(r1[xb], straight), fy), fx);
            } else {
                const int tx = std::clamp(u, 0, maxU) >> 16, ty = std::clamp(v, 0, maxV) >> 16;
                p = Tap(base[static_cast<std::ptrdiff_t>(ty) * src.pitch + tx], src.straight);
            }
            std::uint32_t& out = row[x - originX];
            out = PremultipliedOver(ModulatePremultiplied(p, modulate), out);
        }
    }
}

namespace Simd {

bool HasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace Simd

}  // namespace Engine
