#pragma once
// Inside ArgbBlit: the row kernels for SSE2 (every x86-64) and AVX2 (asked at run time), each
// instruction set in a file of its own compiled for it, and whether this CPU can run AVX2.
// Every kernel draws the first pixels of a row and returns how many it drew; ArgbBlit's scalar
// code draws the rest with the same arithmetic, so the pixels never depend on the kernel.
// Thread safety: pure functions; any thread.

#include <cstdint>

namespace Engine::Simd {

/// Whether the CPU runs AVX2 code (asked once).
bool HasAvx2();

/// x / 255 rounded in both 16-bit lanes of a word, for lanes <= 255 * 255.
inline std::uint32_t Div255Lanes(std::uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

/// A straight-alpha pixel premultiplied: each colour times alpha / 255, rounded, alpha kept (the
/// vector kernels do the same lane by lane).
inline std::uint32_t PremultipliedTexel(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    const std::uint32_t rb = Div255Lanes((p & 0x00FF00FFu) * a);
    const std::uint32_t g = Div255Lanes(((p >> 8) & 0xFFu) * a);
    return rb | g << 8 | a << 24;
}

/// Straight-alpha row blend of ArgbBlit::Over, four (SSE2) or eight (AVX2) pixels at a time.
int BlendRowSse2(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod);
int BlendRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int w, std::uint32_t mod);

/// Premultiplied row blend of ArgbBlit::OverPremultiplied.
int OverPremultipliedRowSse2(const std::uint32_t* src, std::uint32_t* dst, int w,
                             std::uint32_t mod);
int OverPremultipliedRowAvx2(const std::uint32_t* src, std::uint32_t* dst, int w,
                             std::uint32_t mod);

/// A row of ArgbBlit::Fill's blended fill (alpha below 255).
int FillRowSse2(std::uint32_t* dst, int w, std::uint32_t argb);
int FillRowAvx2(std::uint32_t* dst, int w, std::uint32_t argb);

/// The bilinear samples of premultiplied texels over a straight-alpha row: pixel k mixes the
/// texels around (u + k * stepU, v + k * stepV), 16.16 fixed point, in the picture `base` with
/// `pitch` pixels per row; every tap of every pixel lies inside the picture. With `straight` the
/// picture's texels are straight alpha and each is premultiplied (PremultipliedTexel) as read.
int BilinearSpanSse2(const std::uint32_t* base, int pitch, std::int32_t u, std::int32_t v,
                     std::int32_t stepU, std::int32_t stepV, int count, std::uint32_t* dst,
                     std::uint32_t mod, bool straight);
int BilinearSpanAvx2(const std::uint32_t* base, int pitch, std::int32_t u, std::int32_t v,
                     std::int32_t stepU, std::int32_t stepV, int count, std::uint32_t* dst,
                     std::uint32_t mod, bool straight);

/// The same for an upright row (stepV 0: one pair of source rows, row0 over row1 mixed by fy),
/// separably: the two rows are mixed once per source column, then the columns per pixel.
int UprightSpanSse2(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                    std::int32_t u, std::int32_t stepU, int count, std::uint32_t* dst,
                    std::uint32_t mod, bool straight);
int UprightSpanAvx2(const std::uint32_t* row0, const std::uint32_t* row1, std::uint32_t fy,
                    std::int32_t u, std::int32_t stepU, int count, std::uint32_t* dst,
                    std::uint32_t mod, bool straight);

}  // namespace Engine::Simd
