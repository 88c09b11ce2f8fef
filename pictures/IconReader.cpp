#include "IconReader.h"

#include "ByteView.h"
#include "DibDecoder.h"
#include "PngReader.h"
#include "toolkit/input/PictureLimits.h"

#include "toolkit/Error.h"

namespace pictures {
namespace {

constexpr std::uint16_t kIconResource = 1;
constexpr std::uint64_t kDirectoryBytes = 6;
constexpr std::uint64_t kEntryBytes = 16;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

struct IconEntry {
    std::uint64_t area = 0;
    int bitCount = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;

    bool isLargerThan(const IconEntry& other) const
    {
        return area != other.area ? area > other.area : bitCount > other.bitCount;
    }
};

// A side of 0 in the directory stands for 256 pixels.
std::uint64_t sideOf(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

IconEntry largestEntry(ByteView file)
{
    if (file.u16(0) != 0 || file.u16(2) != kIconResource || file.u16(4) == 0)
        throw InvalidPicture{};
    IconEntry largest;
    for (std::uint64_t i = 0; i < file.u16(4); ++i) {
        const std::uint64_t at = kDirectoryBytes + i * kEntryBytes;
        IconEntry entry;
        entry.area = sideOf(file.u8(at)) * sideOf(file.u8(at + 1));
        entry.bitCount = file.u16(at + 6);
        entry.size = file.u32(at + 8);
        entry.offset = file.u32(at + 12);
        if (i == 0 || entry.isLargerThan(largest))
            largest = entry;
    }
    return largest;
}

bool hasAnyAlpha(const DibLayout& layout, ByteView colours)
{
    const std::uint64_t rowBytes = dibRowBytes(layout.width, 32);
    for (int row = 0; row < layout.height; ++row) {
        const std::uint8_t* stored = colours.data() + row * rowBytes;
        for (int x = 0; x < layout.width; ++x)
            if (stored[4 * x + 3] != 0)
                return true;
    }
    return false;
}

// 32-bit icons carry their transparency in the fourth byte of each pixel.
void composeAlphaOverWhite(toolkit::Bitmap& bitmap, const DibLayout& layout, ByteView colours)
{
    const std::uint64_t rowBytes = dibRowBytes(layout.width, 32);
    for (int row = 0; row < layout.height; ++row) {
        const std::uint8_t* stored = colours.data() + row * rowBytes;
        std::uint32_t* words = bitmap.scanLine(bitmapRowOf(layout, row));
        for (int x = 0; x < layout.width; ++x, stored += 4) {
            const int alpha = stored[3];
            const auto overWhite = [alpha](int channel) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; };
            words[x] = 0xFF000000u | toolkit::rgb(overWhite(stored[2]), overWhite(stored[1]), overWhite(stored[0]));
        }
    }
}

// An icon is drawn by AND-ing the mask into the background and XOR-ing the
// colours over it; over white a set mask bit inverts the colour (the usual
// black of a transparent pixel becomes white).
void applyMaskOverWhite(toolkit::Bitmap& bitmap, const DibLayout& layout, ByteView mask)
{
    const std::uint64_t rowBytes = dibRowBytes(layout.width, 1);
    for (int row = 0; row < layout.height; ++row) {
        const std::uint8_t* bits = mask.data() + row * rowBytes;
        std::uint32_t* words = bitmap.scanLine(bitmapRowOf(layout, row));
        for (int x = 0; x < layout.width; ++x)
            if ((bits[x / 8] >> (7 - x % 8)) & 1)
                words[x] ^= kWhite;
    }
}

toolkit::Bitmap readBitmapImage(ByteView image)
{
    const DibLayout layout = readDibLayout(image, image.size(), DibKind::IconImage);
    const ByteView colours = image.from(layout.colourTableEnd);
    toolkit::Bitmap bitmap = decodeDibPixels(layout, colours);
    const std::uint64_t colourBytes =
        dibRowBytes(layout.width, layout.bitCount) * static_cast<std::uint64_t>(layout.height);
    const ByteView mask =
        colours.part(colourBytes, dibRowBytes(layout.width, 1) * static_cast<std::uint64_t>(layout.height));
    if (layout.bitCount == 32 && hasAnyAlpha(layout, colours))
        composeAlphaOverWhite(bitmap, layout, colours);
    else
        applyMaskOverWhite(bitmap, layout, mask);
    return bitmap;
}

// Refuses, from its first bytes, an image that declares a size beyond the limits.
void ensureImageFits(ByteView image)
{
    if (isPng(image))
        ensurePngFits(image);
    else
        readDibLayout(image, 0, DibKind::IconImage);
}

}  // namespace

toolkit::Bitmap readIcon(const QByteArray& bytes)
{
    try {
        const ByteView file(bytes);
        const IconEntry entry = largestEntry(file);
        const ByteView image = file.part(entry.offset, entry.size);
        return isPng(image) ? decodePng(image) : readBitmapImage(image);
    } catch (const InvalidPicture&) {
        throw toolkit::Error(QStringLiteral("Изображение значка недопустимо"));
    }
}

void checkIconHeader(const QByteArray& head)
{
    try {
        const ByteView file(head);
        ensureImageFits(file.from(largestEntry(file).offset));
    } catch (const InvalidPicture&) {
        // Cut off by the end of the head, or damaged.
    }
}

}  // namespace pictures
