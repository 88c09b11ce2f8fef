#include "BitmapFile.h"

#include "ByteView.h"
#include "DibDecoder.h"
#include "PictureFile.h"

#include "toolkit/Error.h"

#include <cstring>

namespace pictures {
namespace {

constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kPixelOffsetAt = 10;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kPixelsPerMetreAt96Dpi = 3780;

bool startsWithSignature(const QByteArray& bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

void putU16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putU32(std::uint8_t* at, std::uint32_t value)
{
    putU16(at, value);
    putU16(at + 2, value >> 16);
}

// Fields not written stay zero: reserved words, no compression, no colour table.
void writeHeaders(std::uint8_t* file, const toolkit::Bitmap& bitmap, std::uint32_t pixelBytes)
{
    std::memset(file, 0, kFileHeaderBytes + kInfoHeaderBytes);
    file[0] = 'B';
    file[1] = 'M';
    putU32(file + 2, kFileHeaderBytes + kInfoHeaderBytes + pixelBytes);
    putU32(file + kPixelOffsetAt, kFileHeaderBytes + kInfoHeaderBytes);
    std::uint8_t* info = file + kFileHeaderBytes;
    putU32(info, kInfoHeaderBytes);
    putU32(info + 4, static_cast<std::uint32_t>(bitmap.width()));
    putU32(info + 8, static_cast<std::uint32_t>(bitmap.height()));
    putU16(info + 12, 1);   // planes
    putU16(info + 14, 24);  // bits per pixel
    putU32(info + 20, pixelBytes);
    putU32(info + 24, kPixelsPerMetreAt96Dpi);
    putU32(info + 28, kPixelsPerMetreAt96Dpi);
}

// A bitmap word 0xFFBBGGRR as the three bytes blue, green, red in the low 24 bits.
std::uint32_t storedTriple(std::uint32_t word) { return (word >> 16 & 0xFF) | (word & 0xFF00) | (word & 0xFF) << 16; }

// One row in file order, four pixels to three 32-bit stores, then the rest
// byte by byte and zeros up to the padded end.
void storeRow(const std::uint32_t* words, int width, std::uint8_t* stored, std::size_t rowBytes)
{
    std::uint8_t* const rowStart = stored;
    int x = 0;
    for (; x + 4 <= width; x += 4, stored += 12) {
        const std::uint32_t p0 = storedTriple(words[x]);
        const std::uint32_t p1 = storedTriple(words[x + 1]);
        const std::uint32_t p2 = storedTriple(words[x + 2]);
        const std::uint32_t p3 = storedTriple(words[x + 3]);
        const std::uint32_t packed[3] = {p0 | p1 << 24, p1 >> 8 | p2 << 16, p2 >> 16 | p3 << 8};
        std::memcpy(stored, packed, sizeof packed);
    }
    for (; x < width; ++x, stored += 3) {
        const std::uint32_t triple = storedTriple(words[x]);
        stored[0] = static_cast<std::uint8_t>(triple);
        stored[1] = static_cast<std::uint8_t>(triple >> 8);
        stored[2] = static_cast<std::uint8_t>(triple >> 16);
    }
    std::memset(stored, 0, rowBytes - static_cast<std::size_t>(stored - rowStart));
}

// Runs a part of the reading, turning the decoders' InvalidPicture into the
// bitmap's error text.
template <class Read>
auto withBitmapError(Read read)
{
    try {
        return read();
    } catch (const InvalidPicture&) {
        throw toolkit::Error(QStringLiteral("Bitmap image is not valid"));
    }
}

// What the headers say. The colour table, which may lie past the first bytes
// of a file, is read only when asked for.
DibLayout readLayout(const QByteArray& bytes, bool withColourTable)
{
    if (!isWindowsBitmap(bytes))
        throw InvalidPicture{};
    const ByteView file(bytes);
    const std::uint64_t pixelOffset = file.u32(kPixelOffsetAt);
    if (pixelOffset < kFileHeaderBytes + std::uint64_t{file.u32(kFileHeaderBytes)})
        throw InvalidPicture{};
    return readDibLayout(file.from(kFileHeaderBytes), withColourTable ? pixelOffset - kFileHeaderBytes : 0,
                         DibKind::BitmapFile);
}

}  // namespace

bool isWindowsBitmap(const QByteArray& bytes)
{
    if (!startsWithSignature(bytes))
        return false;
    const ByteView file(bytes);
    if (!file.holds(kFileHeaderBytes, 4))
        return false;
    return isDibHeaderSize(file.u32(kFileHeaderBytes));
}

toolkit::Bitmap readWindowsBitmap(const QByteArray& head, ByteSource& file)
{
    return withBitmapError([&] {
        const DibLayout layout = readLayout(head, true);
        return decodeDibPixels(layout, file, ByteView(head).u32(kPixelOffsetAt));
    });
}

toolkit::Bitmap readWindowsBitmap(const QByteArray& bytes)
{
    MemorySource file{ByteView(bytes)};
    return readWindowsBitmap(bytes, file);
}

toolkit::Bitmap readWindowsBitmapFile(PictureFile& file) { return readWindowsBitmap(file.head(), file); }

void checkWindowsBitmapHeader(const QByteArray& head)
{
    withBitmapError([&] { readLayout(head, false); });
}

QByteArray encodeWindowsBitmap(const toolkit::Bitmap& bitmap)
{
    const std::size_t rowBytes = static_cast<std::size_t>(dibRowBytes(bitmap.width(), 24));
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(bitmap.height());
    QByteArray file(static_cast<qsizetype>(kFileHeaderBytes + kInfoHeaderBytes + pixelBytes), Qt::Uninitialized);
    auto* bytes = reinterpret_cast<std::uint8_t*>(file.data());
    writeHeaders(bytes, bitmap, static_cast<std::uint32_t>(pixelBytes));
    std::uint8_t* stored = bytes + kFileHeaderBytes + kInfoHeaderBytes;
    for (int row = bitmap.height() - 1; row >= 0; --row, stored += rowBytes)
        storeRow(bitmap.scanLine(row), bitmap.width(), stored, rowBytes);
    return file;
}

}  // namespace pictures
