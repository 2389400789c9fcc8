// The straight-alpha row blend of ArgbBlit::Over eight pixels at a time, for CPUs with AVX2.
// Built with -mavx2 on its own, and called only after the CPU said it has AVX2, so the rest of
// the program still runs on any x86-64. Same arithmetic as the SSE2 and scalar loops, lane by
// lane, so the pixels do not depend on which one ran.

#include "engine/backend/sdl/argb_blit_simd.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace Engine::Simd {

namespace {

inline __m256i Div255(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

inline __m256i BroadcastAlpha(__m256i wide) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

// Four pixels in 16-bit lanes: modulated source over destination (see BlendWide).
inline __m256i BlendWide(__m256i s, __m256i d, __m256i mod, bool modulate) {
    if (modulate) s = Div255(_mm256_mullo_epi16(s, mod));
    const __m256i a = BroadcastAlpha(s);
    const __m256i alphaLanes =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    s = _mm256_or_si256(s, alphaLanes);
    const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return Div255(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, ia)));
}

}  // namespace

int BlendRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i mod16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(mod)), zero);
    const bool modulate = mod != 0xFFFFFFFFu;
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
        // unpack works inside each 128-bit half; packus puts the pixels back in order.
        const __m256i lo = BlendWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                     mod16, modulate);
        const __m256i hi = BlendWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                     mod16, modulate);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

}  // namespace Engine::Simd

#endif
