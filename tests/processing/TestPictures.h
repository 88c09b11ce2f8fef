#pragma once

#include "toolkit/bitmap/Bitmap.h"

#include <cstdint>
#include <random>

namespace processing_tests {

inline toolkit::TColor grey(int level) { return toolkit::rgb(level, level, level); }

// A picture of random colours, the same for the same seed.
inline toolkit::Bitmap randomPicture(int width, int height, std::uint32_t seed = 1)
{
    std::mt19937 random(seed);
    toolkit::Bitmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, random() & 0x00FFFFFFu);
    return picture;
}

// The result of an operation for one pixel of the given colour, away from
// every border (its neighbours have the same colour).
template <typename Operation>
toolkit::TColor resultInUniformArea(const Operation& operation, toolkit::TColor colour)
{
    const toolkit::Bitmap area(21, 21, colour);
    return operation.pixelAt(area, 10, 10);
}

}  // namespace processing_tests
