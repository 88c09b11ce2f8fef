#pragma once

#include "processing/rules/PixelOperation.h"

#include <cstdint>
#include <cstring>
#include <random>

namespace processing_bench {

// The picture every run works on: random colours, the same in every run.
inline toolkit::Bitmap randomPicture(int width, int height)
{
    std::mt19937 random(42);
    toolkit::Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, random() & 0x00FFFFFFu);
    return picture;
}

// The floor of every run: every pixel of the region read and written once,
// nothing computed, through the same row loop as the operations.
struct PlainCopy {
    toolkit::TColor pixelAt(const toolkit::Bitmap& source, int x, int y) const { return source.pixel(x, y); }
    void computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const
    {
        processing::computeRowByKernel(source, target, y, from, to, 0, 1,
                                       [](const std::uint32_t* const* rows, std::uint32_t* out, int count) {
                                           std::memcpy(out, rows[0], static_cast<std::size_t>(count) * sizeof *out);
                                       });
    }
};

}  // namespace processing_bench
