#include "PngReader.h"

#include "toolkit/PictureLimits.h"

#include "toolkit/Error.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace toolkit::picture {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The header chunk comes first: its length and type, then width and height.
constexpr std::uint64_t kHeaderChunkType = 12;
constexpr std::uint64_t kWidthAt = 16;
constexpr std::uint64_t kHeightAt = 20;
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

// The chunks the pixels are made of: the header, the palette and its
// transparency, the compressed pixels and the end. The reader is given these
// alone, for the others it would take at the length they declare, however
// large (a text chunk of gigabytes), and nothing of them shows in the picture.
// Throws InvalidPicture for a chunk that runs past the end of the bytes.
QByteArray pixelChunksOf(ByteView image)
{
    QByteArray kept(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    for (std::uint64_t at = sizeof kSignature; at < image.size();) {
        const ByteView chunk = image.part(at, kChunkFrameBytes + bigEndian32(image, at));
        if (isChunkOf(chunk, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}))
            kept.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size()));
        if (isChunkOf(chunk, {"IEND"}))
            break;
        at += chunk.size();
    }
    return kept;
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
    QByteArray bytes = pixelChunksOf(image);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(kReaderAllocationMegabytes);
    QImage decoded;
    if (!reader.read(&decoded))
        throw InvalidPicture{};
    return Bitmap::fromImage(decoded);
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
