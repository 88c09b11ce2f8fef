#pragma once

#include "ByteSource.h"
#include "DibDecoder.h"

#include "toolkit/bitmap/Bitmap.h"

namespace pictures {

// Expands RLE8 (bit count 8) or RLE4 (bit count 4) pixel data, read on from
// stored, into a bitmap of the layout: each index its palette colour, rows in
// stored order (bottom row first). Pixels the data skips get the colour of
// index 0; runs past the end of a row are cut there, and data that moves past
// the last row ends the picture. Throws InvalidPicture when the data ends
// before the picture does.
toolkit::Bitmap expandRunLength(SequentialReader& stored, const DibLayout& layout);

}  // namespace pictures
