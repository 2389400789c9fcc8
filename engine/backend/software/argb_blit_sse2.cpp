// ArgbBlit's row kernels for SSE2, which every x86-64 has. Pixels are worked on in 16-bit lanes
// (b, g, r, a per pixel), with the scalar code's integer arithmetic in the same order, lane by
// lane, so they give its pixels.

#include "engine/backend/software/argb_blit_simd.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Engine::Simd {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// x / 255 rounded, for lanes <= 255 * 255.
inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// x / 255 truncated, for lanes <= 255 * 255.
inline __m128i Div255Down(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(1));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i BroadcastAlpha(__m128i wide) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)),
                               _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels: modulated straight-alpha source over destination. The source's alpha lane takes
// the value 255 in the sum, so the result's alpha is a + d.a * (1 - a), as for the colours.
inline __m128i BlendWide(__m128i s, __m128i d, __m128i mod, bool modulate) {
    if (modulate) s = Div255(_mm_mullo_epi16(s, mod));
    const __m128i a = BroadcastAlpha(s);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    s = _mm_or_si128(s, alphaLanes);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

// Premultiplied pixels times the modulation: colour lanes s * m / 255 * a / 255; the alpha
// lane is multiplied by 255 first, which Div255 undoes exactly, so it gets s * a / 255.
inline __m128i ModulateWide(__m128i s, std::uint32_t mod) {
    if (mod == kWhite) return s;
    const __m128i ma = _mm_set1_epi16(static_cast<short>(mod >> 24));
    if ((mod & 0x00FFFFFFu) == 0x00FFFFFFu) return Div255(_mm_mullo_epi16(s, ma));
    const __m128i m16 =
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(mod | 0xFF000000u)), _mm_setzero_si128());
    return Div255(_mm_mullo_epi16(Div255(_mm_mullo_epi16(s, m16)), ma));
}

// Premultiplied pixels over destination pixels: s + d * (255 - s.a) / 255. No lane overflows,
// since a premultiplied colour never exceeds its alpha.
inline __m128i OverWide(__m128i s, __m128i d) {
    const __m128i k = _mm_sub_epi16(_mm_set1_epi16(255), BroadcastAlpha(s));
    return _mm_add_epi16(s, Div255(_mm_mullo_epi16(d, k)));
}

// Weights 256 - fx in the low four lanes, fx in the high four: (~fx + 257) is 256 - fx.
inline __m128i PairWeights(std::uint32_t fx) {
    const __m128i invertLow = _mm_set_epi16(0, 0, 0, 0, -1, -1, -1, -1);
    const __m128i addLow = _mm_set_epi16(0, 0, 0, 0, 257, 257, 257, 257);
    return _mm_add_epi16(_mm_xor_si128(_mm_set1_epi16(static_cast<short>(fx)), invertLow), addLow);
}

// The pixel fx / 256 of the way from the column in the low four lanes to the one in the high
// four, in the low four lanes.
inline __m128i MixPair(__m128i columns, std::uint32_t fx) {
    const __m128i weighted = _mm_mullo_epi16(columns, PairWeights(fx));
    return _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
}

// Straight-alpha pixels in 16-bit lanes premultiplied: colour lanes c * a / 255 rounded, the
// alpha lane kept (PremultipliedTexel's arithmetic).
inline __m128i PremultiplyWide(__m128i p) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i scaled = Div255(_mm_mullo_epi16(p, BroadcastAlpha(p)));
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, scaled), _mm_and_si128(alphaLanes, p));
}

// Two texels in 16-bit lanes, premultiplied when they are straight.
inline __m128i LoadTexelPair(const std::uint32_t* at, bool straight) {
    const __m128i wide = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                                           _mm_setzero_si128());
    return straight ? PremultiplyWide(wide) : wide;
}

// The texel pairs at row0[0..1] and row1[0..1] mixed by fy, as two columns.
inline __m128i MixRows(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                       bool straight) {
    const __m128i top = LoadTexelPair(row0, straight);
    const __m128i bottom = LoadTexelPair(row1, straight);
    const __m128i wy0 = _mm_set1_epi16(static_cast<short>(256 - fy));
    const __m128i wy1 = _mm_set1_epi16(static_cast<short>(fy));
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy0), _mm_mullo_epi16(bottom, wy1)),
                          8);
}

inline bool AllClear(const std::uint32_t* row0, const std::uint32_t* row1) {
    return (row0[0] | row0[1] | row1[0] | row1[1]) >> 24 == 0;
}

// Two premultiplied pixels (16-bit lanes) modulated and put over dst[0..1].
inline void StorePairOver(__m128i s, std::uint32_t* dst, std::uint32_t mod) {
    const __m128i zero = _mm_setzero_si128();
    s = ModulateWide(s, mod);
    const __m128i d =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(OverWide(s, d), zero));
}

// Mixes the two source rows once per source column of [c0, c1]: four lanes per column in col.
void MixColumns(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy, int c0,
                int c1, std::uint16_t* col, bool straight) {
    int c = c0;
    for (; c + 1 <= c1; c += 2) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(col + 4 * (c - c0)),
                         MixRows(row0 + c, row1 + c, fy, straight));
    }
    for (; c <= c1; ++c) {
        const std::uint32_t t = straight ? PremultipliedTexel(row0[c]) : row0[c];
        const std::uint32_t b = straight ? PremultipliedTexel(row1[c]) : row1[c];
        for (int lane = 0; lane < 4; ++lane) {
            const std::uint32_t top = (t >> (8 * lane)) & 0xFFu;
            const std::uint32_t bottom = (b >> (8 * lane)) & 0xFFu;
            col[4 * (c - c0) + lane] =
                static_cast<std::uint16_t>((top * (256 - fy) + bottom * fy) >> 8);
        }
    }
}

}  // namespace

int BlendRowSse2(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i mod16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(mod)), zero);
    const bool modulate = mod != kWhite;
    int x = 0;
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
    return x;
}

int OverPremultipliedRowSse2(const std::uint32_t* src, std::uint32_t* dst, int w,
                             std::uint32_t mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        if (mod == kWhite && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i lo =
            OverWide(ModulateWide(_mm_unpacklo_epi8(s, zero), mod), _mm_unpacklo_epi8(d, zero));
        const __m128i hi =
            OverWide(ModulateWide(_mm_unpackhi_epi8(s, zero), mod), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}

int FillRowSse2(std::uint32_t* dst, int w, std::uint32_t argb) {
    const __m128i zero = _mm_setzero_si128();
    const std::uint32_t a = argb >> 24;
    // The colour times its alpha, truncated; the alpha lane keeps the alpha itself.
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(argb)), zero);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i scaled =
        Div255Down(_mm_mullo_epi16(colour, _mm_set1_epi16(static_cast<short>(a))));
    const __m128i add =
        _mm_or_si128(_mm_andnot_si128(alphaLanes, scaled), _mm_and_si128(alphaLanes, colour));
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - a));
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i lo =
            _mm_add_epi16(Div255Down(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep)), add);
        const __m128i hi =
            _mm_add_epi16(Div255Down(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep)), add);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
    }
    return x;
}

int BilinearSpanSse2(const std::uint32_t* base, int pitch, std::int32_t u, std::int32_t v,
                     std::int32_t stepU, std::int32_t stepV, int count, std::uint32_t* dst,
                     std::uint32_t mod, bool straight) {
    int x = 0;
    for (; x + 2 <= count; x += 2, u += 2 * stepU, v += 2 * stepV) {
        const std::int32_t u1 = u + stepU, v1 = v + stepV;
        const std::uint32_t* a0 = base + static_cast<std::ptrdiff_t>(v >> 16) * pitch + (u >> 16);
        const std::uint32_t* b0 = base + static_cast<std::ptrdiff_t>(v1 >> 16) * pitch + (u1 >> 16);
        // Clear texels leave the destination as it is: skip a clear pair.
        if (AllClear(a0, a0 + pitch) && AllClear(b0, b0 + pitch)) continue;
        const __m128i first =
            MixPair(MixRows(a0, a0 + pitch, (v >> 8) & 0xFF, straight), (u >> 8) & 0xFF);
        const __m128i second =
            MixPair(MixRows(b0, b0 + pitch, (v1 >> 8) & 0xFF, straight), (u1 >> 8) & 0xFF);
        StorePairOver(_mm_unpacklo_epi64(first, second), dst + x, mod);
    }
    return x;
}

int UprightSpanSse2(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                    std::int32_t u, std::int32_t stepU, int count, std::uint32_t* dst,
                    std::uint32_t mod, bool straight) {
    if (count < 2) return 0;
    thread_local std::vector<std::uint16_t> col;  // each drawing thread has its own
    const std::int32_t last = u + (count - 1) * stepU;
    const int c0 = std::min(u, last) >> 16, c1 = (std::max(u, last) >> 16) + 1;
    col.resize(static_cast<std::size_t>(c1 - c0 + 1) * 4);
    MixColumns(row0, row1, fy, c0, c1, col.data(), straight);
    const __m128i zero = _mm_setzero_si128();
    const std::uint16_t* base = col.data() - 4 * static_cast<std::ptrdiff_t>(c0);
    auto columns = [base](std::int32_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * (at >> 16)));
    };
    int x = 0;
    for (; x + 2 <= count; x += 2, u += 2 * stepU) {
        const std::int32_t u1 = u + stepU;
        const __m128i s = _mm_unpacklo_epi64(MixPair(columns(u), (u >> 8) & 0xFF),
                                             MixPair(columns(u1), (u1 >> 8) & 0xFF));
        // Clear pixels leave the destination as it is: skip a clear pair.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi64(s, 48), zero)) == 0xFFFF) continue;
        StorePairOver(s, dst + x, mod);
    }
    return x;
}

}  // namespace Engine::Simd

#endif
