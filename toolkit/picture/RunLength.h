#pragma once

#include "ByteView.h"

#include <cstdint>
#include <vector>

namespace toolkit::picture {

// Expands RLE8 (bitCount 8) or RLE4 (bitCount 4) pixel data into one palette
// index per pixel, rows in stored order (bottom row first). Pixels the data
// skips keep index 0; runs past the end of a row are cut there, and data that
// moves past the last row ends the picture. Throws InvalidPicture when the data
// ends before the picture does.
std::vector<std::uint8_t> expandRunLength(ByteView data, int width, int height, int bitCount);

}  // namespace toolkit::picture
