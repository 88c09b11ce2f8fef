#include "DibDecoder.h"

#include "DibRows.h"
#include "RunLength.h"
#include "toolkit/input/PictureLimits.h"

#include <algorithm>

namespace pictures {
namespace {

constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kBitmapInfoHeaderBytes = 40;

enum Compression : std::uint32_t {
    kUncompressed = 0,
    kRunLength8 = 1,
    kRunLength4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

constexpr std::uint32_t kOpaqueAlpha = 0xFF000000u;

bool isValidBitCount(int bitCount, bool coreHeader)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24: return true;
    case 16:
    case 32: return !coreHeader;
    default: return false;
    }
}

std::array<std::uint32_t, 3> defaultMasks(int bitCount)
{
    if (bitCount == 16)
        return {0x7C00, 0x03E0, 0x001F};  // 5-5-5
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

// What either kind of header says, in one form.
struct HeaderFields {
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative for top-down rows
    int bitCount = 0;
    std::uint32_t compression = kUncompressed;
    std::uint64_t declaredColours = 0;  // colour table entries stored
    int colourEntryBytes = 4;
    std::uint64_t colourTableStart = 0;
};

HeaderFields readCoreHeader(ByteView dib)
{
    HeaderFields fields;
    fields.width = dib.u16(4);
    fields.height = dib.u16(6);
    fields.bitCount = dib.u16(10);
    fields.declaredColours = fields.bitCount <= 8 ? 1u << fields.bitCount : 0;
    fields.colourEntryBytes = 3;
    fields.colourTableStart = kCoreHeaderBytes;
    return fields;
}

HeaderFields readInfoHeader(ByteView dib, std::uint32_t headerBytes)
{
    HeaderFields fields;
    fields.width = dib.i32(4);
    fields.height = dib.i32(8);
    fields.bitCount = dib.u16(14);
    fields.compression = dib.u32(16);
    const std::uint32_t coloursUsed = dib.u32(32);
    fields.declaredColours = coloursUsed != 0 ? coloursUsed : fields.bitCount <= 8 ? 1u << fields.bitCount : 0;
    fields.colourTableStart = headerBytes;
    // The plain info header keeps its bit-field masks after itself, the
    // later headers inside.
    if (headerBytes == kBitmapInfoHeaderBytes && fields.compression == kBitFields)
        fields.colourTableStart += 3 * 4;
    if (headerBytes == kBitmapInfoHeaderBytes && fields.compression == kAlphaBitFields)
        fields.colourTableStart += 4 * 4;
    return fields;
}

bool compressionFits(const HeaderFields& fields)
{
    switch (fields.compression) {
    case kUncompressed: return true;
    case kRunLength8: return fields.bitCount == 8 && fields.height > 0;
    case kRunLength4: return fields.bitCount == 4 && fields.height > 0;
    case kBitFields:
    case kAlphaBitFields: return fields.bitCount == 16 || fields.bitCount == 32;
    default: return false;
    }
}

void readPalette(ByteView dib, const HeaderFields& fields, std::uint64_t colourTableLimit, DibLayout& layout)
{
    layout.palette.fill(kOpaqueAlpha);
    if (fields.bitCount > 8)
        return;
    const std::uint64_t room =
        colourTableLimit > fields.colourTableStart ? colourTableLimit - fields.colourTableStart : 0;
    const std::uint64_t entries = std::min({fields.declaredColours, std::uint64_t{1} << fields.bitCount,
                                            room / static_cast<std::uint64_t>(fields.colourEntryBytes)});
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t at = fields.colourTableStart + i * static_cast<std::uint64_t>(fields.colourEntryBytes);
        layout.palette[i] = kOpaqueAlpha | toolkit::rgb(dib.u8(at + 2), dib.u8(at + 1), dib.u8(at));
    }
}

// Rows are read in bands of about this many bytes: few enough to stay in the
// processor's cache, many enough that reading them costs little per row.
constexpr std::uint64_t kBandBytes = 512 * 1024;

toolkit::Bitmap decodeUncompressed(const DibLayout& layout, ByteSource& source, std::uint64_t offset)
{
    const std::uint64_t rowBytes = dibRowBytes(layout.width, layout.bitCount);
    const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(layout.height);
    // A file too short for its pixels fails before the bitmap is made.
    if (offset > source.size() || pixelBytes > source.size() - offset)
        throw InvalidPicture{};
    toolkit::Bitmap bitmap = toolkit::Bitmap::unfilled(layout.width, layout.height);
    const RowConverter converter(layout);
    const int bandRows = static_cast<int>(std::clamp<std::uint64_t>(kBandBytes / rowBytes, 1, layout.height));
    for (int first = 0; first < layout.height; first += bandRows) {
        const int rows = std::min(bandRows, layout.height - first);
        const std::size_t bandBytes = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(rows);
        const ByteView band = source.bytesAt(offset + first * rowBytes, bandBytes);
        // The file may have become shorter since it was opened.
        if (band.size() < bandBytes)
            throw InvalidPicture{};
        for (int row = 0; row < rows; ++row)
            converter.convert(band.data() + row * rowBytes, bitmap.scanLine(bitmapRowOf(layout, first + row)));
    }
    return bitmap;
}

}  // namespace

bool isDibHeaderSize(std::uint32_t size)
{
    // core, info, info with masks (two kinds), V4, V5
    return size == kCoreHeaderBytes || size == kBitmapInfoHeaderBytes || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

std::uint64_t dibRowBytes(int width, int bitCount)
{
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

DibLayout readDibLayout(ByteView dib, std::uint64_t colourTableLimit, DibKind kind)
{
    const std::uint32_t headerBytes = dib.u32(0);
    if (!isDibHeaderSize(headerBytes))
        throw InvalidPicture{};
    const bool coreHeader = headerBytes == kCoreHeaderBytes;
    HeaderFields fields = coreHeader ? readCoreHeader(dib) : readInfoHeader(dib, headerBytes);
    if (kind == DibKind::IconImage) {
        if (fields.height < 0 || fields.compression == kRunLength8 || fields.compression == kRunLength4)
            throw InvalidPicture{};
        fields.height /= 2;
    }
    const std::int64_t rows = fields.height < 0 ? -fields.height : fields.height;
    if (fields.width <= 0 || rows == 0 || !isValidBitCount(fields.bitCount, coreHeader) || !compressionFits(fields))
        throw InvalidPicture{};
    toolkit::input::ensurePictureFits(fields.width, rows);

    DibLayout layout;
    layout.width = static_cast<int>(fields.width);
    layout.height = static_cast<int>(rows);
    layout.topDown = fields.height < 0;
    layout.bitCount = fields.bitCount;
    layout.runLength = fields.compression == kRunLength8 || fields.compression == kRunLength4;
    layout.channelMasks = defaultMasks(fields.bitCount);
    if (fields.compression == kBitFields || fields.compression == kAlphaBitFields)
        layout.channelMasks = {dib.u32(40), dib.u32(44), dib.u32(48)};
    readPalette(dib, fields, colourTableLimit, layout);
    layout.colourTableEnd =
        fields.colourTableStart + fields.declaredColours * static_cast<std::uint64_t>(fields.colourEntryBytes);
    return layout;
}

toolkit::Bitmap decodeDibPixels(const DibLayout& layout, ByteSource& source, std::uint64_t offset)
{
    if (!layout.runLength)
        return decodeUncompressed(layout, source, offset);
    SequentialReader stored(source, offset);
    return expandRunLength(stored, layout);
}

toolkit::Bitmap decodeDibPixels(const DibLayout& layout, ByteView pixels)
{
    MemorySource source(pixels);
    return decodeDibPixels(layout, source, 0);
}

}  // namespace pictures
