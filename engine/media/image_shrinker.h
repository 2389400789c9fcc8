#pragma once
// ImageShrinker: makes a picture smaller as its rows arrive, so a decoder can hand over one row
// at a time and the full-size picture is never held. Each output pixel is the area-weighted mean
// of the source pixels it covers, taken premultiplied (transparent pixels lend no colour to the
// edges) and written back as straight alpha: the texture's own pixel words, R, G, B, A in memory.
// Thread safety: one shrinker per thread (it works on its own buffers).

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

class ImageShrinker {
public:
    /// The side a side of `size` pixels has at `scale` (0 < scale <= 1): rounded, at least 1.
    static int ScaledSide(int size, float scale);

    /// A shrinker from srcW x srcH to dstW x dstH (each no larger than its source, at least 1)
    /// writing into `out`, dstW * dstH words, rows top down.
    ImageShrinker(int srcW, int srcH, int dstW, int dstH, std::span<std::uint32_t> out);

    /// Takes the next source row (srcW straight-alpha RGBA8 pixels, top row first); the output
    /// rows it completes are written.
    void AddRow(const std::uint8_t* rgba);
    /// Source rows taken so far.
    int RowsTaken() const { return m_row; }

private:
    struct Column {
        int first = 0;        // the output column the source column starts in
        std::int64_t w0 = 0;  // its share there, in 1/srcW of an output column
        std::int64_t w1 = 0;  // its share of the next output column (0 when it ends inside)
    };

    void Accumulate(std::vector<double>& sums, const std::uint8_t* rgba, std::int64_t weight);
    void Emit(int outputRow, std::vector<double>& sums);

    int m_srcW, m_srcH, m_dstW, m_dstH;
    std::span<std::uint32_t> m_out;
    std::vector<Column> m_columns;
    std::vector<double> m_current, m_next;  // premultiplied sums of output rows m_outRow, +1
    int m_row = 0;                          // source rows taken
    int m_outRow = 0;                       // the output row being filled
};

}  // namespace Engine
