#pragma once

#include "ByteSource.h"
#include "ByteView.h"

#include "toolkit/bitmap/Bitmap.h"

#include <array>
#include <cstdint>

namespace pictures {

// A device-independent bitmap as its info header describes it: the part that
// bitmap files and the images inside icons share.
struct DibLayout {
    int width = 0;
    int height = 0;  // rows of pixels
    bool topDown = false;
    int bitCount = 0;
    bool runLength = false;  // RLE8 or RLE4, as bitCount says
    // Where red, green and blue sit in a 16- or 32-bit pixel.
    std::array<std::uint32_t, 3> channelMasks{};
    // Colours of indexed pixels as bitmap words; an index the file gives no
    // colour for reads black.
    std::array<std::uint32_t, 256> palette{};
    // Offset, from the start of the header, of the first byte after the header,
    // its masks and its colour table: where pixels follow when nothing says otherwise.
    std::uint64_t colourTableEnd = 0;
};

// True for the sizes of the info headers readDibLayout knows.
bool isDibHeaderSize(std::uint32_t size);

// Where a DIB comes from. The image of an icon counts the rows of its colours
// and of its mask below them in its height, and is always stored bottom-up and
// uncompressed.
enum class DibKind { BitmapFile, IconImage };

// Reads the info header at the start of dib: the 12-byte core header, the
// 40-byte info header (with bit-field masks after it), or the 52-, 56-, 108-
// (V4) and 124-byte (V5) headers, with the colour table that follows. The
// colour table is read no further than colourTableLimit bytes from the start.
// Throws InvalidPicture, or toolkit::Error for a picture beyond the size limits.
DibLayout readDibLayout(ByteView dib, std::uint64_t colourTableLimit, DibKind kind = DibKind::BitmapFile);

// Decodes pixel data laid out as described, read from offset on in the source
// a band of rows (run-length data: a window of bytes) at a time, straight into
// a bitmap. Throws InvalidPicture when the data is short.
toolkit::Bitmap decodeDibPixels(const DibLayout& layout, ByteSource& source, std::uint64_t offset);
// The same for pixel data in memory.
toolkit::Bitmap decodeDibPixels(const DibLayout& layout, ByteView pixels);

// Bytes one stored row of uncompressed pixels takes: rows are padded to 4 bytes.
std::uint64_t dibRowBytes(int width, int bitCount);

// The bitmap row a stored row lands on: bottom-up unless the header says otherwise.
inline int bitmapRowOf(const DibLayout& layout, int storedRow)
{
    return layout.topDown ? storedRow : layout.height - 1 - storedRow;
}

}  // namespace pictures
