// Software blending for the headless surface.
//
// Implemented features:
//  [x] Straight-alpha "over" of upright blocks with colour and alpha modulation; AVX2 where the
//      CPU has it (asked at run time), SSE2 where the compiler has it (every x86-64), a portable
//      scalar loop elsewhere and for row tails. All three give the same pixels.
//  [x] Parallelograms (turned, scaled, sheared sprites) by an affine map, exact spans per row,
//      bilinear (premultiplied, so no dark fringes) or nearest sampling.
//  [x] Upright scaled blits are separable: each row mixes its two source rows once per column
//      (SSE2), then the pixels two at a time; the same pixels as the per-pixel path.
// Limitations:
//  [ ] Turned blits sample pixel by pixel (the bilinear mix itself is SSE2).
//  [ ] Strong downscales are bilinear, not averaged, so they may alias.

#include "engine/backend/sdl/argb_blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/backend/sdl/argb_blit_simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

namespace {

// x / 255 rounded, for x <= 255 * 255; the vector path computes the same.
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

void BlendRowScalar(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    for (int x = 0; x < w; ++x) dst[x] = BlendPixel(Modulate(src[x], mod), dst[x]);
}

#if defined(__SSE2__)

inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i BroadcastAlpha(__m128i wide) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels in 16-bit lanes (b, g, r, a, b, g, r, a): modulated source over destination.
// The source's alpha lane takes the value 255 in the sum, so the result's alpha is
// a + d.a * (1 - a), as for the colour lanes.
inline __m128i BlendWide(__m128i s, __m128i d, __m128i mod, bool modulate) {
    if (modulate) s = Div255(_mm_mullo_epi16(s, mod));
    const __m128i a = BroadcastAlpha(s);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    s = _mm_or_si128(s, alphaLanes);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i mod16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(mod)), zero);
    const bool modulate = mod != ArgbBlit::kWhite;
    int x = Simd::HasAvx2() ? Simd::BlendRowAvx2(src, dst, w, mod) : 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        if (!modulate && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i lo =
            BlendWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mod16, modulate);
        const __m128i hi =
            BlendWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mod16, modulate);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
    BlendRowScalar(src + x, dst + x, w - x, mod);
}

#else

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    BlendRowScalar(src, dst, w, mod);
}

#endif

// Destination rows this far ahead are asked into the cache while the current one blends: a
// sprite's rows are a frame's width apart, too far for the hardware prefetcher to follow.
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

}  // namespace

void ArgbBlit::Over(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int w,
                    int h, std::uint32_t modulate, bool opaqueSource) {
    if (w <= 0 || h <= 0 || (modulate >> 24) == 0) return;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (y + kPrefetchRows < h) PrefetchRow(d + kPrefetchRows * dstPitch, w);
        if (modulate == kWhite && opaqueSource) {
            std::memcpy(d, s, static_cast<std::size_t>(w) * 4);
        } else {
            BlendRow(s, d, w, modulate);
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

// a + (b - a) * t / 256 in both 8-bit channel pairs of a packed pixel.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    const std::uint32_t it = 256 - t;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * it + (b & 0x00FF00FFu) * t) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag =
        (((a >> 8) & 0x00FF00FFu) * it + ((b >> 8) & 0x00FF00FFu) * t) & 0xFF00FF00u;
    return rb | ag;
}

// x / 255 rounded in both 16-bit lanes, for lanes <= 255 * 255.
inline std::uint32_t Div255Lanes(std::uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Every channel of a packed pixel times k / 255.
inline std::uint32_t ScaleAll(std::uint32_t p, std::uint32_t k) {
    return Div255Lanes((p & 0x00FF00FFu) * k) | Div255Lanes(((p >> 8) & 0x00FF00FFu) * k) << 8;
}

// A premultiplied source pixel over a straight-alpha destination.
inline std::uint32_t OverPremultiplied(std::uint32_t s, std::uint32_t d) {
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

#if defined(__SSE2__)

// Bilinear mix of the texel pairs at row0[0..1] and row1[0..1], weights out of 256.
inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1,
                              std::uint32_t fx, std::uint32_t fy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
    const __m128i wy0 = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i wy1 = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i column =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), 8);
    const short left = static_cast<short>(256 - fx), right = static_cast<short>(fx);
    const __m128i wx = _mm_set_epi16(right, right, right, right, left, left, left, left);
    const __m128i weighted = _mm_mullo_epi16(column, wx);
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

// One row of a blit whose source rows do not change along the destination row (upright, scaled
// or not): the two source rows are mixed once per source column, then each destination pixel
// mixes two neighbouring columns. The same arithmetic as Bilinear, in the same order, so the
// pixels are those of the per-pixel path. `col` gets four lanes per column of [c0, c1].
inline void MixColumns(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                       int c0, int c1, std::uint16_t* col) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy0 = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i wy1 = _mm_set1_epi16(static_cast<short>(fy));
    int c = c0;
    for (; c + 1 <= c1; c += 2) {
        const __m128i top =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + c)), zero);
        const __m128i bottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + c)), zero);
        const __m128i mixed = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(col + 4 * (c - c0)), mixed);
    }
    for (; c <= c1; ++c) {
        for (int lane = 0; lane < 4; ++lane) {
            const std::uint32_t top = Channel(row0[c], 8 * lane);
            const std::uint32_t bottom = Channel(row1[c], 8 * lane);
            col[4 * (c - c0) + lane] =
                static_cast<std::uint16_t>((top * (256 - fy) + bottom * fy) >> 8);
        }
    }
}

// The pixel fx / 256 of the way from the mixed column at col[0..3] to the one at col[4..7].
inline __m128i MixPair(const std::uint16_t* col, std::uint32_t fx) {
    // Weights 256 - fx in the first four lanes, fx in the others: (~fx + 257) is 256 - fx.
    const __m128i invertLow = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
    const __m128i addLow = _mm_set_epi16(0, 0, 0, 0, 257, 257, 257, 257);
    const __m128i wx =
        _mm_add_epi16(_mm_xor_si128(_mm_set1_epi16(static_cast<short>(fx)), invertLow), addLow);
    const __m128i weighted =
        _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(col)), wx);
    return _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
}

inline __m128i Div255Wide(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Premultiplied pixels in 16-bit lanes (b, g, r, a) times the modulation, as
// ModulatePremultiplied computes it.
inline __m128i ModulateWide(__m128i s, std::uint32_t mod) {
    if (mod == ArgbBlit::kWhite) return s;
    const __m128i ma = _mm_set1_epi16(static_cast<short>(mod >> 24));
    if ((mod & 0x00FFFFFFu) == 0x00FFFFFFu) return Div255Wide(_mm_mullo_epi16(s, ma));
    // Colour lanes: s * m / 255 * a / 255; the alpha lane is multiplied by 255 first, which
    // Div255 undoes exactly, so it gets s * a / 255.
    const __m128i m16 =
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(mod | 0xFF000000u)), _mm_setzero_si128());
    const __m128i coloured = Div255Wide(_mm_mullo_epi16(s, m16));
    return Div255Wide(_mm_mullo_epi16(coloured, ma));
}

// Premultiplied pixels over destination pixels, as OverPremultiplied computes them (its
// shortcuts for alpha 0 and 255 give what this gives).
inline __m128i OverWide(__m128i s, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                          _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i k = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(s, Div255Wide(_mm_mullo_epi16(d, k)));
}

// Draws `count` pixels of an upright row: the source rows (row0, row1) mixed by fy, columns
// stepped in 16.16 from u, every tap inside the region.
void UprightSpan(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                 std::int32_t u, std::int32_t stepU, int count, std::uint32_t* dst,
                 std::uint32_t modulate) {
    thread_local std::vector<std::uint16_t> col;  // each drawing thread has its own
    const std::int32_t last = u + (count - 1) * stepU;
    const int c0 = std::min(u, last) >> 16, c1 = (std::max(u, last) >> 16) + 1;
    col.resize(static_cast<std::size_t>(c1 - c0 + 1) * 4);
    MixColumns(row0, row1, fy, c0, c1, col.data());
    const __m128i zero = _mm_setzero_si128();
    const std::uint16_t* base = col.data() - 4 * static_cast<std::ptrdiff_t>(c0);
    int x = 0;
    for (; x + 2 <= count; x += 2, u += 2 * stepU) {
        const std::int32_t u1 = u + stepU;
        __m128i s = _mm_unpacklo_epi64(MixPair(base + 4 * (u >> 16), (u >> 8) & 0xFF),
                                       MixPair(base + 4 * (u1 >> 16), (u1 >> 8) & 0xFF));
        // Clear pixels leave the destination as it is: skip a clear pair.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi64(s, 48), zero)) == 0xFFFF) continue;
        s = ModulateWide(s, modulate);
        const __m128i d =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + x)), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x),
                         _mm_packus_epi16(OverWide(s, d), zero));
    }
    if (x < count) {
        const __m128i p = MixPair(base + 4 * (u >> 16), (u >> 8) & 0xFF);
        const auto packed =
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p, zero)));
        if (packed >> 24 != 0)
            dst[x] = OverPremultiplied(ModulatePremultiplied(packed, modulate), dst[x]);
    }
}

#define SP_HAS_UPRIGHT_SPAN 1
#else

inline std::uint32_t Bilinear(const std::uint32_t* row0, const std::uint32_t* row1,
                              std::uint32_t fx, std::uint32_t fy) {
    return Lerp(Lerp(row0[0], row0[1], fx), Lerp(row1[0], row1[1], fx), fy);
}

#endif

}  // namespace

void ArgbBlit::Premultiply(const std::uint32_t* src, std::uint32_t* dst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = src[i], a = p >> 24;
        dst[i] = a == 255 ? p : (ScaleAll(p | 0xFF000000u, a) & 0x00FFFFFFu) | (a << 24);
    }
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

// Where in a row of `count` pixels both bilinear taps stay inside the region in x and y.
void InteriorSpan(std::int32_t u, std::int32_t v, std::int32_t stepU, std::int32_t stepV, int lastX,
                  int lastY, int count, int& first, int& last) {
    first = 0;
    last = count;
    StepRange(u, stepU, 0, static_cast<std::int64_t>(lastX) << 16, count, first, last);
    StepRange(v, stepV, 0, static_cast<std::int64_t>(lastY) << 16, count, first, last);
}

}  // namespace

void ArgbBlit::Transformed(const Region& src, const Mapping& m, std::uint32_t* dst, int dstPitch,
                           int x0, int y0, int x1, int y1, std::uint32_t modulate, bool bilinear) {
    if (src.width <= 0 || src.height <= 0 || (modulate >> 24) == 0) return;
    // Source coordinates in 16.16 fixed point, stepped along each row.
    const float uX = m.alphaX * m.acrossU + m.betaX * m.downU;
    const float vX = m.alphaX * m.acrossV + m.betaX * m.downV;
    const std::int32_t stepU = static_cast<std::int32_t>(uX * 65536.0f);
    const std::int32_t stepV = static_cast<std::int32_t>(vX * 65536.0f);
    const std::int32_t maxU = (src.width << 16) - 1, maxV = (src.height << 16) - 1;
    const int lastX = src.width - 1, lastY = src.height - 1;
    const std::uint32_t* base = src.pixels + static_cast<std::ptrdiff_t>(src.y) * src.pitch + src.x;
    for (int y = y0; y < y1; ++y) {
        const float cy = y + 0.5f;
        const float alphaRow = m.alpha0 + m.alphaY * cy, betaRow = m.beta0 + m.betaY * cy;
        float from = static_cast<float>(x0), to = static_cast<float>(x1);
        LimitSpan(alphaRow, m.alphaX, 0.0f, 1.0f, from, to);
        LimitSpan(betaRow, m.betaX, 0.0f, 1.0f, from, to);
        const int start = std::max(x0, static_cast<int>(std::ceil(from)));
        const int end = std::min(x1, static_cast<int>(std::ceil(to)));
        if (start >= end) continue;
        const float cx = start + 0.5f;
        const float a = alphaRow + m.alphaX * cx, b = betaRow + m.betaX * cx;
        // Bilinear taps sit half a texel before the sample point.
        const float shift = bilinear ? 0.5f : 0.0f;
        std::int32_t u =
            static_cast<std::int32_t>((m.originU + a * m.acrossU + b * m.downU - shift) * 65536.0f);
        std::int32_t v =
            static_cast<std::int32_t>((m.originV + a * m.acrossV + b * m.downV - shift) * 65536.0f);
        std::uint32_t* row = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (y + kPrefetchRows < y1) {
            // The span moves little from row to row: a margin covers a turned edge.
            const int from = std::max(x0, start - 16), to = std::min(x1, end + 16);
            PrefetchRow(row + kPrefetchRows * dstPitch + from, to - from);
        }
        // Inside [inner, innerEnd) every bilinear tap lies in the region: no clamping there.
        int inner = start, innerEnd = start;
        if (bilinear) InteriorSpan(u, v, stepU, stepV, lastX, lastY, end - start, inner, innerEnd);
        inner += start;
        innerEnd += start;
        int x = start;
        for (; x < end; ++x, u += stepU, v += stepV) {
            if (x == inner) {
#if defined(SP_HAS_UPRIGHT_SPAN)
                if (stepV == 0 && innerEnd > inner) {
                    // Upright: the row samples one pair of source rows all along.
                    const std::uint32_t* r0 =
                        base + static_cast<std::ptrdiff_t>(v >> 16) * src.pitch;
                    UprightSpan(r0, r0 + src.pitch, (v >> 8) & 0xFF, u, stepU, innerEnd - inner,
                                row + inner, modulate);
                    u += stepU * (innerEnd - inner);
                    x = innerEnd;
                }
#endif
                for (; x < innerEnd; ++x, u += stepU, v += stepV) {
                    const std::uint32_t* r0 =
                        base + static_cast<std::ptrdiff_t>(v >> 16) * src.pitch + (u >> 16);
                    const std::uint32_t* r1 = r0 + src.pitch;
                    if ((r0[0] | r0[1] | r1[0] | r1[1]) >> 24 == 0) continue;  // clear texels
                    const std::uint32_t p = Bilinear(r0, r1, (u >> 8) & 0xFF, (v >> 8) & 0xFF);
                    row[x] = OverPremultiplied(ModulatePremultiplied(p, modulate), row[x]);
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
                p = xb == xa + 1 ? Bilinear(r0 + xa, r1 + xa, fx, fy)
                                 : Lerp(Lerp(r0[xa], r0[xb], fx), Lerp(r1[xa], r1[xb], fx), fy);
            } else {
                const int tx = std::clamp(u, 0, maxU) >> 16, ty = std::clamp(v, 0, maxV) >> 16;
                p = base[static_cast<std::ptrdiff_t>(ty) * src.pitch + tx];
            }
            row[x] = OverPremultiplied(ModulatePremultiplied(p, modulate), row[x]);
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
