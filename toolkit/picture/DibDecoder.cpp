#include "DibDecoder.h"

#include "PictureLimits.h"
#include "RunLength.h"

#include <algorithm>
#include <bit>

namespace toolkit::picture {
namespace {

constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;

enum Compression : std::uint32_t {
    kUncompressed = 0,
    kRunLength8 = 1,
    kRunLength4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

constexpr std::uint32_t kOpaque = 0xFF000000u;

bool isValidBitCount(int bitCount, bool coreHeader)
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
        return true;
    case 16:
    case 32:
        return !coreHeader;
    default:
        return false;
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
    if (headerBytes == kInfoHeaderBytes && fields.compression == kBitFields)
        fields.colourTableStart += 3 * 4;
    if (headerBytes == kInfoHeaderBytes && fields.compression == kAlphaBitFields)
        fields.colourTableStart += 4 * 4;
    return fields;
}

bool compressionFits(const HeaderFields& fields)
{
    switch (fields.compression) {
    case kUncompressed:
        return true;
    case kRunLength8:
        return fields.bitCount == 8 && fields.height > 0;
    case kRunLength4:
        return fields.bitCount == 4 && fields.height > 0;
    case kBitFields:
    case kAlphaBitFields:
        return fields.bitCount == 16 || fields.bitCount == 32;
    default:
        return false;
    }
}

void readPalette(ByteView dib, const HeaderFields& fields, std::uint64_t colourTableLimit, DibLayout& layout)
{
    layout.palette.fill(kOpaque);
    if (fields.bitCount > 8)
        return;
    const std::uint64_t room =
        colourTableLimit > fields.colourTableStart ? colourTableLimit - fields.colourTableStart : 0;
    const std::uint64_t entries = std::min({fields.declaredColours, std::uint64_t{1} << fields.bitCount,
                                            room / static_cast<std::uint64_t>(fields.colourEntryBytes)});
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t at = fields.colourTableStart + i * static_cast<std::uint64_t>(fields.colourEntryBytes);
        layout.palette[i] = kOpaque | rgb(dib.u8(at + 2), dib.u8(at + 1), dib.u8(at));
    }
}

// One colour channel of a 16- or 32-bit pixel: its bits, cut to at most 8 and
// scaled to 0..255 through a table.
class ChannelField {
public:
    explicit ChannelField(std::uint32_t mask) : mask_(mask)
    {
        if (mask == 0) {
            scaled_.fill(0);
            return;
        }
        shift_ = std::countr_zero(mask);
        int bits = std::bit_width(mask >> shift_);
        if (bits > 8) {
            shift_ += bits - 8;
            bits = 8;
        }
        const std::uint32_t largest = (1u << bits) - 1;
        for (std::uint32_t v = 0; v <= largest; ++v)
            scaled_[v] = static_cast<std::uint8_t>((v * 255 + largest / 2) / largest);
    }

    std::uint32_t valueIn(std::uint32_t pixel) const { return scaled_[((pixel & mask_) >> shift_) & 0xFF]; }

private:
    std::uint32_t mask_;
    int shift_ = 0;
    std::array<std::uint8_t, 256> scaled_{};
};

// Turns stored rows of one layout into bitmap rows. The choice of format is
// made once per row, never per pixel.
class RowConverter {
public:
    explicit RowConverter(const DibLayout& layout)
        : layout_(layout),
          red_(layout.channelMasks[0]),
          green_(layout.channelMasks[1]),
          blue_(layout.channelMasks[2])
    {
    }

    void convert(const std::uint8_t* stored, std::uint32_t* out) const
    {
        switch (layout_.bitCount) {
        case 1:
            return convertIndexedBits<1>(stored, out);
        case 4:
            return convertIndexedBits<4>(stored, out);
        case 8:
            return convertIndexes(stored, out);
        case 16:
            return convertPacked<2>(stored, out);
        case 24:
            return convertTriples(stored, out);
        default:
            return convertPacked<4>(stored, out);
        }
    }

    // One palette index per byte: 8-bit rows and expanded run-length rows.
    void convertIndexes(const std::uint8_t* indexes, std::uint32_t* out) const
    {
        for (int x = 0; x < layout_.width; ++x)
            out[x] = layout_.palette[indexes[x]];
    }

private:
    // Several indexes to a byte, the leftmost pixel in the highest bits.
    template <int BitCount>
    void convertIndexedBits(const std::uint8_t* stored, std::uint32_t* out) const
    {
        constexpr int kPerByte = 8 / BitCount;
        constexpr unsigned kMask = (1u << BitCount) - 1;
        for (int x = 0; x < layout_.width; ++x) {
            const int shift = (kPerByte - 1 - x % kPerByte) * BitCount;
            out[x] = layout_.palette[(stored[x / kPerByte] >> shift) & kMask];
        }
    }

    void convertTriples(const std::uint8_t* stored, std::uint32_t* out) const
    {
        for (int x = 0; x < layout_.width; ++x, stored += 3)
            out[x] = kOpaque | rgb(stored[2], stored[1], stored[0]);
    }

    template <int Bytes>
    void convertPacked(const std::uint8_t* stored, std::uint32_t* out) const
    {
        for (int x = 0; x < layout_.width; ++x, stored += Bytes) {
            std::uint32_t pixel = std::uint32_t{stored[0]} | std::uint32_t{stored[1]} << 8;
            if constexpr (Bytes == 4)
                pixel |= std::uint32_t{stored[2]} << 16 | std::uint32_t{stored[3]} << 24;
            out[x] = kOpaque | red_.valueIn(pixel) | green_.valueIn(pixel) << 8 | blue_.valueIn(pixel) << 16;
        }
    }

    const DibLayout& layout_;
    ChannelField red_;
    ChannelField green_;
    ChannelField blue_;
};

Bitmap decodeUncompressed(const DibLayout& layout, ByteView pixels)
{
    const std::uint64_t rowBytes = dibRowBytes(layout.width, layout.bitCount);
    const ByteView rows = pixels.part(0, rowBytes * static_cast<std::uint64_t>(layout.height));
    Bitmap bitmap(layout.width, layout.height);
    const RowConverter converter(layout);
    for (int row = 0; row < layout.height; ++row)
        converter.convert(rows.data() + row * rowBytes, bitmap.scanLine(bitmapRowOf(layout, row)));
    return bitmap;
}

Bitmap decodeRunLength(const DibLayout& layout, ByteView pixels)
{
    const std::vector<std::uint8_t> indexes = expandRunLength(pixels, layout.width, layout.height, layout.bitCount);
    Bitmap bitmap(layout.width, layout.height);
    const RowConverter converter(layout);
    const std::size_t width = static_cast<std::size_t>(layout.width);
    for (int row = 0; row < layout.height; ++row)
        converter.convertIndexes(indexes.data() + static_cast<std::size_t>(row) * width,
                                 bitmap.scanLine(bitmapRowOf(layout, row)));
    return bitmap;
}

}  // namespace

bool isDibHeaderSize(std::uint32_t size)
{
    // core, info, info with masks (two kinds), V4, V5
    return size == kCoreHeaderBytes || size == kInfoHeaderBytes || size == 52 || size == 56 || size == 108 ||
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
    ensurePictureFits(fields.width, rows);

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

Bitmap decodeDibPixels(const DibLayout& layout, ByteView pixels)
{
    return layout.runLength ? decodeRunLength(layout, pixels) : decodeUncompressed(layout, pixels);
}

}  // namespace toolkit::picture
