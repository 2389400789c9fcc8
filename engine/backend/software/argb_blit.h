#pragma once
// Straight-alpha "over" blending of 32-bit ARGB pixel rows with a colour multiplier, for the
// software render device. Gives SDL's BLEND result with colour and alpha modulation:
// s' = src * modulate, rgb = s'.rgb * s'.a + dst * (1 - s'.a), alpha = s'.a + dst.a * (1 - s'.a).
// Thread safety: pure functions, any thread; UseIsa only while nothing draws.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class ArgbBlit {
public:
    /// No modulation: opaque white.
    static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

    /// Instruction sets the blits run on, narrowest first. Every one gives the same pixels.
    enum class Isa { Scalar, Sse2, Avx2 };
    /// The widest instruction set this build and CPU run (the default).
    static Isa BestIsa();
    /// Makes every blit use `isa`, or the widest one below it that runs here; returns the one
    /// now used. For tests and benchmarks comparing the paths.
    static Isa UseIsa(Isa isa);
    /// The instruction set the blits use now.
    static Isa ActiveIsa();

    /// Blends a w x h block of src over dst, every source pixel first multiplied by `modulate`
    /// (ARGB). Pitches are in pixels. An opaque source (every alpha 255) under opaque white is
    /// copied.
    static void Over(const std::uint32_t* src, int srcPitch, std::uint32_t* dst, int dstPitch,
                     int w, int h, std::uint32_t modulate, bool opaqueSource);

    /// Where a row of a picture holds something: its pixels outside [first, end) have alpha 0.
    /// In the picture's packed pixels (PackRows) the row's pixel `first` is at `offset`.
    struct RowSpan {
        std::int32_t first = 0, end = 0;
        std::int32_t offset = 0;
    };
    /// Finds the RowSpan of each of the h rows of a w-pixel-wide picture and returns the
    /// pixels of the spans, row after row (the picture without its clear margins).
    static std::vector<std::uint32_t> PackRows(const std::uint32_t* pixels, int w, int h,
                                               RowSpan* spans);

    /// Blends a w x h block of PREMULTIPLIED src over dst, as Transformed blends its samples
    /// (each source pixel first multiplied by `modulate`). An opaque source under opaque white
    /// is copied. With `spans`, src is a picture packed by PackRows (srcPitch unused), spans
    /// holds one RowSpan per row of the block, and the block's first column is the picture's
    /// column spanX: only each row's span is read and blended, giving the same pixels.
    static void OverPremultiplied(const std::uint32_t* src, int srcPitch, std::uint32_t* dst,
                                  int dstPitch, int w, int h, std::uint32_t modulate,
                                  bool opaqueSource, const RowSpan* spans = nullptr, int spanX = 0);

    /// Fills a w x h block with the straight-alpha colour `argb`: set as it is, or with `blend`
    /// and an alpha below 255 blended as SDL's software renderer blends a filled rectangle (each
    /// product divided by 255 and truncated: rgb = c * a / 255 + dst * (255 - a) / 255, and the
    /// same with 255 for c in the alpha channel), so the pixels are SDL's own.
    static void Fill(std::uint32_t* dst, int dstPitch, int w, int h, std::uint32_t argb,
                     bool blend);

    /// A region of a source picture, in pixels.
    struct Region {
        const std::uint32_t* pixels = nullptr;  // the whole picture's first row
        int pitch = 0;                          // pixels per row
        int x = 0, y = 0, width = 0, height = 0;
        bool straight = false;  // straight-alpha pixels, premultiplied as each is read
    };
    /// Where a destination pixel samples: the parallelogram's own coordinates (alpha, beta),
    /// each 0..1 inside it, are affine in the destination pixel centre (x + 0.5, y + 0.5);
    /// the source point is origin + alpha * across + beta * down (source pixels).
    struct Mapping {
        float alpha0 = 0, alphaX = 0, alphaY = 0;
        float beta0 = 0, betaX = 0, betaY = 0;
        float originU = 0, originV = 0, acrossU = 0, acrossV = 0, downU = 0, downV = 0;
        /// Only the half where alpha + beta < 1: the triangle at the origin corner (a quad that
        /// is no parallelogram is drawn as two of them).
        bool triangle = false;
    };
    /// Converts straight-alpha pixels to premultiplied ones (what Transformed samples).
    static void Premultiply(const std::uint32_t* src, std::uint32_t* dst, std::size_t count);
    /// Blends the parallelogram `mapping` describes over dst, inside the clip box [x0, x1) x
    /// [y0, y1), sampling the PREMULTIPLIED region (or a straight one, each texel premultiplied
    /// as read: the same bytes as from its Premultiply copy) bilinearly or at the nearest texel. dst
    /// points at the pixel (originX, originY): a buffer holding only the box takes its corner.
    static void Transformed(const Region& src, const Mapping& mapping, std::uint32_t* dst,
                            int dstPitch, int x0, int y0, int x1, int y1, std::uint32_t modulate,
                            bool bilinear, int originX = 0, int originY = 0);
};

}  // namespace Engine
