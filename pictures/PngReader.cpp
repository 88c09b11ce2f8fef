#include "PngReader.h"

#include "toolkit/PictureLimits.h"

#include "toolkit/Error.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRgba64>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace toolkit::picture {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The header chunk comes first: its length and type, then width and height.
constexpr std::uint64_t kHeaderChunkType = 12;
constexpr std::uint64_t kWidthAt = 16;
constexpr std::uint64_t kHeightAt = 20;
constexpr std::uint64_t kBitDepthAt = 24;
constexpr std::uint64_t kColourTypeAt = 25;
constexpr std::uint8_t kColour = 2;
// Qt's reader holds 16-bit pictures at 8 bytes a pixel before they become
// the workbench's words of 4; the declared size is held to the limits first.
constexpr int kReaderAllocationMegabytes = static_cast<int>(2 * kLargestDecodedBytes / (1024 * 1024));

std::uint32_t bigEndian32(ByteView bytes, std::uint64_t at)
{
    return std::uint32_t{bytes.u8(at)} << 24 | std::uint32_t{bytes.u8(at + 1)} << 16 |
           std::uint32_t{bytes.u8(at + 2)} << 8 | bytes.u8(at + 3);
}

bool startsWithHeaderChunk(ByteView image)
{
    static constexpr char kType[] = {'I', 'H', 'D', 'R'};
    return image.holds(kHeaderChunkType, sizeof kType) &&
           std::equal(std::begin(kType), std::end(kType), image.data() + kHeaderChunkType);
}

// A chunk is its data's length, its type, the data and a checksum.
constexpr std::uint64_t kChunkFrameBytes = 12;

bool isChunkOf(ByteView chunk, std::initializer_list<const char*> types)
{
    return std::any_of(types.begin(), types.end(),
                       [&](const char* type) { return std::equal(type, type + 4, chunk.data() + 4); });
}

// Qt 6.4's reader leaves part of every row unwritten in a 16-bit colour
// picture with a transparent colour (a tRNS chunk). Such a picture is read
// without the chunk, and its transparent colour is put in here.
bool hasSixteenBitColourKey(ByteView image)
{
    return image.holds(kColourTypeAt, 1) && image.u8(kBitDepthAt) == 16 && image.u8(kColourTypeAt) == kColour;
}

struct PixelChunks {
    QByteArray forReader;
    // The transparent colour of a 16-bit colour picture: its red, green and
    // blue samples, when its tRNS chunk gives them.
    std::optional<std::array<quint16, 3>> colourKey;
};

std::array<quint16, 3> colourKeyOf(ByteView chunk)
{
    constexpr std::uint64_t kDataAt = 8;
    std::array<quint16, 3> key{};
    for (std::size_t channel = 0; channel < key.size(); ++channel)
        key[channel] = static_cast<quint16>(chunk.u8(kDataAt + 2 * channel) << 8 | chunk.u8(kDataAt + 2 * channel + 1));
    return key;
}

// The chunks the pixels are made of: the header, the palette and its
// transparency, the compressed pixels and the end. The reader is given these
// alone, for the others it would take at the length they declare, however
// large (a text chunk of gigabytes), and nothing of them shows in the picture.
// Throws InvalidPicture for a chunk that runs past the end of the bytes.
PixelChunks pixelChunksOf(ByteView image)
{
    constexpr std::uint64_t kColourKeyBytes = 6;
    const bool keyedHere = hasSixteenBitColourKey(image);
    PixelChunks chunks{QByteArray(reinterpret_cast<const char*>(kSignature), sizeof kSignature), std::nullopt};
    for (std::uint64_t at = sizeof kSignature; at < image.size();) {
        const ByteView chunk = image.part(at, kChunkFrameBytes + bigEndian32(image, at));
        if (keyedHere && isChunkOf(chunk, {"tRNS"})) {
            if (chunk.size() == kChunkFrameBytes + kColourKeyBytes)
                chunks.colourKey = colourKeyOf(chunk);
        } else if (isChunkOf(chunk, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"})) {
            chunks.forReader.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size()));
        }
        if (isChunkOf(chunk, {"IEND"}))
            break;
        at += chunk.size();
    }
    return chunks;
}

// Shows the pixels of the transparent colour white, as every transparent
// part of a picture is; the decoded picture holds the 16-bit samples.
void whitenColourKey(const QImage& decoded, const std::array<quint16, 3>& key, Bitmap& bitmap)
{
    const QImage samples = decoded.convertToFormat(QImage::Format_RGBX64);
    for (int y = 0; y < samples.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgba64*>(samples.constScanLine(y));
        for (int x = 0; x < samples.width(); ++x)
            if (row[x].red() == key[0] && row[x].green() == key[1] && row[x].blue() == key[2])
                bitmap.setPixel(x, y, 0x00FFFFFF);
    }
}

}  // namespace

bool isPng(ByteView image)
{
    return image.holds(0, sizeof kSignature) && std::equal(std::begin(kSignature), std::end(kSignature), image.data());
}

void ensurePngFits(ByteView image) { ensurePictureFits(bigEndian32(image, kWidthAt), bigEndian32(image, kHeightAt)); }

Bitmap decodePng(ByteView image)
{
    ensurePngFits(image);
    PixelChunks chunks = pixelChunksOf(image);
    QBuffer buffer(&chunks.forReader);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(kReaderAllocationMegabytes);
    QImage decoded;
    if (!reader.read(&decoded))
        throw InvalidPicture{};
    if (!chunks.colourKey)
        return Bitmap::fromImage(std::move(decoded));
    Bitmap bitmap = Bitmap::fromImage(decoded);
    whitenColourKey(decoded, *chunks.colourKey, bitmap);
    return bitmap;
}

Bitmap readPng(const QByteArray& bytes)
{
    try {
        const ByteView image(bytes);
        if (!isPng(image) || !startsWithHeaderChunk(image))
            throw InvalidPicture{};
        return decodePng(image);
    } catch (const InvalidPicture&) {
        throw Error(QStringLiteral("Изображение PNG повреждено"));
    }
}

void checkPngHeader(const QByteArray& head)
{
    const ByteView image(head);
    if (isPng(image) && startsWithHeaderChunk(image) && image.holds(kHeightAt, 4))
        ensurePngFits(image);
}

}  // namespace toolkit::picture
