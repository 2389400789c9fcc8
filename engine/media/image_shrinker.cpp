#include "engine/media/image_shrinker.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Positions are counted exactly in integers: source pixel x spans [x * dstW, (x + 1) * dstW) in
// units of which an output pixel holds srcW, so the shares of every output pixel add up to
// srcW * srcH, with no rounding drift across a wide picture.

int ImageShrinker::ScaledSide(int size, float scale) {
    if (size <= 0) return 0;
    const int scaled = static_cast<int>(std::lround(static_cast<double>(size) * scale));
    return std::clamp(scaled, 1, size);
}

ImageShrinker::ImageShrinker(int srcW, int srcH, int dstW, int dstH, std::span<std::uint32_t> out)
    : m_srcW(srcW), m_srcH(srcH), m_dstW(dstW), m_dstH(dstH), m_out(out) {
    m_columns.resize(static_cast<std::size_t>(srcW));
    for (int x = 0; x < srcW; ++x) {
        const std::int64_t start = static_cast<std::int64_t>(x) * dstW, end = start + dstW;
        Column& c = m_columns[static_cast<std::size_t>(x)];
        c.first = static_cast<int>(start / srcW);
        const std::int64_t boundary = static_cast<std::int64_t>(c.first + 1) * srcW;
        c.w0 = std::min(end, boundary) - start;
        c.w1 = end > boundary ? end - boundary : 0;
    }
    m_current.assign(static_cast<std::size_t>(dstW) * 4, 0.0);
    m_next.assign(m_current.size(), 0.0);
}

void ImageShrinker::AddRow(const std::uint8_t* rgba) {
    if (m_row >= m_srcH) return;
    const std::int64_t start = static_cast<std::int64_t>(m_row) * m_dstH, end = start + m_dstH;
    const std::int64_t boundary = static_cast<std::int64_t>(m_outRow + 1) * m_srcH;
    ++m_row;
    Accumulate(m_current, rgba, std::min(end, boundary) - start);
    if (end < boundary) return;
    if (end > boundary) Accumulate(m_next, rgba, end - boundary);
    Emit(m_outRow, m_current);
    std::swap(m_current, m_next);
    std::fill(m_next.begin(), m_next.end(), 0.0);
    ++m_outRow;
}

void ImageShrinker::Accumulate(std::vector<double>& sums, const std::uint8_t* rgba,
                               std::int64_t weight) {
    for (int x = 0; x < m_srcW; ++x, rgba += 4) {
        if (rgba[3] == 0) continue;  // a clear pixel adds nothing, premultiplied
        const Column& c = m_columns[static_cast<std::size_t>(x)];
        const double a = rgba[3];
        const double p[4] = {rgba[0] * a, rgba[1] * a, rgba[2] * a, a};
        double* first = &sums[static_cast<std::size_t>(c.first) * 4];
        const double w0 = static_cast<double>(c.w0 * weight);
        for (int k = 0; k < 4; ++k) first[k] += p[k] * w0;
        if (c.w1 == 0) continue;
        const double w1 = static_cast<double>(c.w1 * weight);
        for (int k = 0; k < 4; ++k) first[4 + k] += p[k] * w1;
    }
}

void ImageShrinker::Emit(int outputRow, std::vector<double>& sums) {
    if (outputRow >= m_dstH) return;
    const double perArea = 1.0 / (static_cast<double>(m_srcW) * m_srcH);
    // Rounded to the nearest byte (the values are never negative).
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::min(v, 255.0) + 0.5); };
    std::uint32_t* row = m_out.data() + static_cast<std::size_t>(outputRow) * m_dstW;
    for (int x = 0; x < m_dstW; ++x) {
        const double* s = &sums[static_cast<std::size_t>(x) * 4];
        std::uint32_t word = byte(s[3] * perArea) << 24;
        if (s[3] > 0) {
            // Premultiplied sums over the alpha sum: the covered pixels' colour, straight.
            const double perAlpha = 1.0 / s[3];
            word |= byte(s[0] * perAlpha) | byte(s[1] * perAlpha) << 8 | byte(s[2] * perAlpha) << 16;
        }
        row[x] = word;
    }
}

}  // namespace Engine
