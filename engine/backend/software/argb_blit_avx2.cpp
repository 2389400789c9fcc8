// ArgbBlit's row kernels eight pixels at a time, for CPUs with AVX2. Built with -mavx2 on its
// own, and called only after the CPU said it has AVX2, so the rest of the program still runs on
// any x86-64. Same arithmetic as the SSE2 and scalar code, lane by lane, so the pixels do not
// depend on which one ran.
//
// The 256-bit unpacks work inside each 128-bit half: unpacking eight pixels to 16-bit lanes
// gives pixels 0, 1, 4, 5 in the "lo" vector and 2, 3, 6, 7 in the "hi" one, and packing the
// two back puts them in order again. Per-pixel weights are unpacked the same way.

#include "engine/backend/software/argb_blit_simd.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Engine::Simd {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// x / 255 rounded, for lanes <= 255 * 255.
inline __m256i Div255(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// x / 255 truncated, for lanes <= 255 * 255.
inline __m256i Div255Down(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(1));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

inline __m256i BroadcastAlpha(__m256i wide) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

// Straight-alpha pixels in 16-bit lanes premultiplied (see the SSE2 PremultiplyWide).
inline __m256i PremultiplyWide(__m256i p) {
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i scaled = Div255(_mm256_mullo_epi16(p, BroadcastAlpha(p)));
    return _mm256_or_si256(_mm256_andnot_si256(alphaLanes, scaled),
                           _mm256_and_si256(alphaLanes, p));
}

// Four pixels in 16-bit lanes: modulated straight-alpha source over destination (see the SSE2
// BlendWide).
inline __m256i BlendWide(__m256i s, __m256i d, __m256i mod, bool modulate) {
    if (modulate) s = Div255(_mm256_mullo_epi16(s, mod));
    const __m256i a = BroadcastAlpha(s);
    const __m256i alphaLanes =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    s = _mm256_or_si256(s, alphaLanes);
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return Div255(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)));
}

// Premultiplied pixels times the modulation (see the SSE2 ModulateWide).
struct Modulation {
    explicit Modulation(std::uint32_t mod)
        : white(mod == kWhite),
          alphaOnly((mod & 0x00FFFFFFu) == 0x00FFFFFFu),
          alpha(_mm256_set1_epi16(static_cast<short>(mod >> 24))),
          colour(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(mod | 0xFF000000u)),
                                      _mm256_setzero_si256())) {}
    __m256i Apply(__m256i s) const {
        if (white) return s;
        if (alphaOnly) return Div255(_mm256_mullo_epi16(s, alpha));
        return Div255(_mm256_mullo_epi16(Div255(_mm256_mullo_epi16(s, colour)), alpha));
    }
    bool white, alphaOnly;
    __m256i alpha, colour;
};

// Premultiplied pixels over destination pixels: s + d * (255 - s.a) / 255.
inline __m256i OverWide(__m256i s, __m256i d) {
    const __m256i k = _mm256_sub_epi16(_mm256_set1_epi16(255), BroadcastAlpha(s));
    return _mm256_add_epi16(s, Div255(_mm256_mullo_epi16(d, k)));
}

// a + (b - a) * t / 256 per 16-bit lane, truncated: (a * (256 - t) + b * t) >> 8.
inline __m256i Lerp(__m256i a, __m256i b, __m256i t) {
    const __m256i it = _mm256_sub_epi16(_mm256_set1_epi16(256), t);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, it), _mm256_mullo_epi16(b, t)),
                             8);
}

}  // namespace

int BlendRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i mod16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(mod)), zero);
    const bool modulate = mod != kWhite;
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i alpha = _mm256_and_si256(s, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
        if (!modulate && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i lo = BlendWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                     mod16, modulate);
        const __m256i hi = BlendWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                     mod16, modulate);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

int OverPremultipliedRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int w,
                             std::uint32_t mod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const Modulation modulation(mod);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i alpha = _mm256_and_si256(s, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
        if (modulation.white && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i lo = OverWide(modulation.Apply(_mm256_unpacklo_epi8(s, zero)),
                                    _mm256_unpacklo_epi8(d, zero));
        const __m256i hi = OverWide(modulation.Apply(_mm256_unpackhi_epi8(s, zero)),
                                    _mm256_unpackhi_epi8(d, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

int FillRowAvx2(std::uint32_t* dst, int w, std::uint32_t argb) {
    const __m256i zero = _mm256_setzero_si256();
    const std::uint32_t a = argb >> 24;
    const __m256i colour = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(argb)), zero);
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    const __m256i scaled =
        Div255Down(_mm256_mullo_epi16(colour, _mm256_set1_epi16(static_cast<short>(a))));
    const __m256i add = _mm256_blendv_epi8(scaled, colour, alphaLanes);
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(255 - a));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        const __m256i lo = _mm256_add_epi16(
            Div255Down(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keep)), add);
        const __m256i hi = _mm256_add_epi16(
            Div255Down(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keep)), add);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

int BilinearSpanAvx2(const std::uint32_t* base, int pitch, std::int32_t u, std::int32_t v,
                     std::int32_t stepU, std::int32_t stepV, int count, std::uint32_t* dst,
                     std::uint32_t mod, bool straight) {
    if (count < 8) return 0;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i fraction = _mm256_set1_epi32(0xFF);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i pitches = _mm256_set1_epi32(pitch);
    const __m256i stepU8 = _mm256_set1_epi32(8 * stepU), stepV8 = _mm256_set1_epi32(8 * stepV);
    const Modulation modulation(mod);
    __m256i us =
        _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(stepU)));
    __m256i vs =
        _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(stepV)));
    int x = 0;
    for (; x + 8 <= count;
         x += 8, us = _mm256_add_epi32(us, stepU8), vs = _mm256_add_epi32(vs, stepV8)) {
        // Each pixel's two neighbouring texels are loaded as one 64-bit pair (plain loads were
        // faster than the gather instructions on the AMD CPU measured), and the pairs split
        // into left and right texels; loading in the order 0, 1, 4, 5 | 2, 3, 6, 7 gives the
        // texels in pixel order.
        alignas(32) std::int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                           _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), pitches),
                                            _mm256_srai_epi32(us, 16)));
        auto pairs = [](const std::uint32_t* row, const std::int32_t* at, int a, int b, int c,
                        int d) {
            auto load = [row, at](int k) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[k]));
            };
            return _mm256_castsi256_ps(_mm256_set_m128i(_mm_unpacklo_epi64(load(c), load(d)),
                                                        _mm_unpacklo_epi64(load(a), load(b))));
        };
        const __m256 top0 = pairs(base, at, 0, 1, 4, 5), top1 = pairs(base, at, 2, 3, 6, 7);
        const __m256 bottom0 = pairs(base + pitch, at, 0, 1, 4, 5);
        const __m256 bottom1 = pairs(base + pitch, at, 2, 3, 6, 7);
        const __m256i tl =
            _mm256_castps_si256(_mm256_shuffle_ps(top0, top1, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i tr =
            _mm256_castps_si256(_mm256_shuffle_ps(top0, top1, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256i bl =
            _mm256_castps_si256(_mm256_shuffle_ps(bottom0, bottom1, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m256i br =
            _mm256_castps_si256(_mm256_shuffle_ps(bottom0, bottom1, _MM_SHUFFLE(3, 1, 3, 1)));
        // Clear texels leave the destination as it is: skip eight clear pixels.
        const __m256i any = _mm256_or_si256(_mm256_or_si256(tl, tr), _mm256_or_si256(bl, br));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(any, alphaMask), zero)) ==
            -1) {
            continue;
        }
        // Each pixel's weight in both 16-bit halves of its 32-bit lane, then in all four lanes
        // of its pixel.
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(us, 8), fraction);
        const __m256i fy = _mm256_and_si256(_mm256_srli_epi32(vs, 8), fraction);
        const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16));
        const __m256i fy2 = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + x));
        auto half = [&](auto unpack8, auto unpack32) {
            auto texels = [&](__m256i t) {
                const __m256i wide = unpack8(t, zero);
                return straight ? PremultiplyWide(wide) : wide;
            };
            const __m256i wx = unpack32(fx2, fx2), wy = unpack32(fy2, fy2);
            const __m256i left = Lerp(texels(tl), texels(bl), wy);
            const __m256i right = Lerp(texels(tr), texels(br), wy);
            const __m256i s = modulation.Apply(Lerp(left, right, wx));
            return OverWide(s, unpack8(d, zero));
        };
        const __m256i lo = half([](__m256i a, __m256i b) { return _mm256_unpacklo_epi8(a, b); },
                                [](__m256i a, __m256i b) { return _mm256_unpacklo_epi32(a, b); });
        const __m256i hi = half([](__m256i a, __m256i b) { return _mm256_unpackhi_epi8(a, b); },
                                [](__m256i a, __m256i b) { return _mm256_unpackhi_epi32(a, b); });
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

int UprightSpanAvx2(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                    std::int32_t u, std::int32_t stepU, int count, std::uint32_t* dst,
                    std::uint32_t mod, bool straight) {
    if (count < 4) return 0;
    // The two source rows mixed once per source column of [c0, c1], four 16-bit lanes each.
    thread_local std::vector<std::uint16_t> col;  // each drawing thread has its own
    const std::int32_t last = u + (count - 1) * stepU;
    const int c0 = std::min(u, last) >> 16, c1 = (std::max(u, last) >> 16) + 1;
    const int columns = c1 - c0 + 1;
    col.resize(static_cast<std::size_t>(columns + 3) * 4);  // whole groups of four
    const __m256i wy = _mm256_set1_epi16(static_cast<short>(fy));
    for (int c = 0; c < columns; c += 4) {
        // The last group may read up to three texels past c1: they are mixed but never used.
        const int n = std::min(4, columns - c);
        __m128i top, bottom;
        if (n == 4) {
            top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + c0 + c));
            bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + c0 + c));
        } else {
            alignas(16) std::uint32_t t[4] = {}, b[4] = {};
            std::copy(row0 + c0 + c, row0 + c0 + c + n, t);
            std::copy(row1 + c0 + c, row1 + c0 + c + n, b);
            top = _mm_load_si128(reinterpret_cast<const __m128i*>(t));
            bottom = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
        }
        __m256i wideTop = _mm256_cvtepu8_epi16(top), wideBottom = _mm256_cvtepu8_epi16(bottom);
        if (straight) {
            wideTop = PremultiplyWide(wideTop);
            wideBottom = PremultiplyWide(wideBottom);
        }
        const __m256i mixed = Lerp(wideTop, wideBottom, wy);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(col.data() + 4 * c), mixed);
    }
    // Per pixel: the columns at its left and right tap, interleaved channel by channel, times
    // (256 - fx, fx) summed in 32 bits by madd, which is exactly the scalar sum.
    const std::uint16_t* base = col.data() - 4 * static_cast<std::ptrdiff_t>(c0);
    const __m256i interleave =
        _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10,
                         11, 4, 5, 12, 13, 6, 7, 14, 15);
    auto pair = [&](std::int32_t a, std::int32_t b) {
        const __m128i first =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * (a >> 16)));
        const __m128i second =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * (b >> 16)));
        return _mm256_shuffle_epi8(_mm256_set_m128i(second, first), interleave);
    };
    const __m256i zero = _mm256_setzero_si256();
    const __m128i fraction = _mm_set1_epi32(0xFF);
    const __m128i stepU4 = _mm_set1_epi32(4 * stepU);
    // Weights of pixels 0 and 1 (first pair), 2 and 3 (second pair), each in its 128-bit half.
    const __m256i firstPair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i secondPair = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    // Pixels come out as 0, 2 | 1, 3 (packus over the two pairs): d is loaded in that order and
    // the result put back in order.
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const Modulation modulation(mod);
    __m128i us = _mm_add_epi32(_mm_set1_epi32(u),
                               _mm_mullo_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(stepU)));
    int x = 0;
    for (; x + 4 <= count; x += 4, u += 4 * stepU, us = _mm_add_epi32(us, stepU4)) {
        const __m128i fx = _mm_and_si128(_mm_srli_epi32(us, 8), fraction);
        const __m256i weights = _mm256_castsi128_si256(
            _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(256), fx), _mm_slli_epi32(fx, 16)));
        const __m256i a =
            _mm256_madd_epi16(pair(u, u + stepU), _mm256_permutevar8x32_epi32(weights, firstPair));
        const __m256i b = _mm256_madd_epi16(pair(u + 2 * stepU, u + 3 * stepU),
                                            _mm256_permutevar8x32_epi32(weights, secondPair));
        const __m256i s = _mm256_srli_epi16(_mm256_packus_epi32(a, b), 8);
        // Clear pixels leave the destination as it is: skip four clear ones.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi64(_mm256_srli_epi64(s, 48), zero)) == -1) {
            continue;
        }
        const __m128i d4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m256i d = _mm256_cvtepu8_epi16(_mm_shuffle_epi32(d4, _MM_SHUFFLE(3, 1, 2, 0)));
        const __m256i out = _mm256_packus_epi16(OverWide(modulation.Apply(s), d), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(out, inOrder)));
    }
    return x;
}

}  // namespace Engine::Simd

#else

namespace Engine::Simd {

// Without x86 (the browser build) HasAvx2() is false and ArgbBlit never picks these: each draws
// no pixels, which leaves the whole row to the caller's own code.
int BlendRowAvx2(const std::uint32_t*, std::uint32_t*, int, std::uint32_t) {
    return 0;
}
int OverPremultipliedRowAvx2(const std::uint32_t*, std::uint32_t*, int, std::uint32_t) {
    return 0;
}
int FillRowAvx2(std::uint32_t*, int, std::uint32_t) {
    return 0;
}
int BilinearSpanAvx2(const std::uint32_t*, int, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t, int, std::uint32_t*, std::uint32_t, bool) {
    return 0;
}
int UprightSpanAvx2(const std::uint32_t*, const std::uint32_t*, std::uint32_t, std::int32_t,
                    std::int32_t, int, std::uint32_t*, std::uint32_t, bool) {
    return 0;
}

}  // namespace Engine::Simd

#endif
