#include "PngReader.h"

#include "PictureFile.h"
#include "toolkit/PictureLimits.h"

#include "toolkit/Error.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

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
struct ByteSpan {
    std::uint64_t offset;
    std::uint64_t size;
};
struct PixelChunks {
    std::vector<ByteSpan> spans;  // the whole chunks, each with its frame
    bool transparency = false;    // whether a tRNS chunk is among them
};

// Throws InvalidPicture for a chunk that runs past the end of the bytes.
PixelChunks pixelChunksIn(ByteSource& source)
{
    PixelChunks kept;
    for (std::uint64_t at = sizeof kSignature; at < source.size();) {
        const ByteView frame = source.bytesAt(at, 8);
        const std::uint64_t size = kChunkFrameBytes + bigEndian32(frame, 0);
        if (!frame.holds(4, 4) || size > source.size() - at)
            throw InvalidPicture{};
        if (isChunkOf(frame, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}))
            kept.spans.push_back({at, size});
        kept.transparency |= isChunkOf(frame, {"tRNS"});
        if (isChunkOf(frame, {"IEND"}))
            break;
        at += size;
    }
    return kept;
}

QByteArray pixelChunksOf(ByteView image)
{
    QByteArray kept(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    MemorySource source(image);
    for (const ByteSpan& chunk : pixelChunksIn(source).spans)
        kept.append(reinterpret_cast<const char*>(image.data() + chunk.offset), static_cast<qsizetype>(chunk.size));
    return kept;
}

// --- Opaque colour pictures of eight bits a channel, the common kind, are
// decoded by libpng straight into the bitmap's words: red, green, blue and
// the opaque filler byte are exactly their layout. Nothing is copied or
// converted on the way, and a file is read a window at a time, never whole;
// the rest go through Qt's reader.

constexpr std::uint64_t kBitDepthAt = 24;
constexpr std::uint64_t kColourTypeAt = 25;
constexpr std::uint8_t kTrueColour = 2;

bool isOpaqueTrueColour(ByteView head, const PixelChunks& chunks)
{
    return head.u8(kBitDepthAt) == 8 && head.u8(kColourTypeAt) == kTrueColour && !chunks.transparency;
}

// libpng's reads, served from the signature and then the pixel chunks in
// turn, a window of the source at a time.
class ChunkReading {
public:
    ChunkReading(ByteSource& source, const PixelChunks& chunks) : source_(source)
    {
        spans_.push_back({0, sizeof kSignature});
        spans_.insert(spans_.end(), chunks.spans.begin(), chunks.spans.end());
    }

    // False where the chunks end first.
    bool read(std::uint8_t* into, std::size_t count)
    {
        while (count > 0) {
            if (window_.size() == 0 && !moveWindow())
                return false;
            const std::size_t taken = std::min(count, window_.size());
            std::memcpy(into, window_.data(), taken);
            window_ = window_.from(taken);
            into += taken;
            count -= taken;
        }
        return true;
    }

private:
    static constexpr std::uint64_t kWindowBytes = 256 * 1024;

    bool moveWindow()
    {
        while (span_ < spans_.size() && offset_ == spans_[span_].size) {
            ++span_;
            offset_ = 0;
        }
        if (span_ == spans_.size())
            return false;
        const ByteSpan& span = spans_[span_];
        const std::uint64_t wanted = std::min(kWindowBytes, span.size - offset_);
        window_ = source_.bytesAt(span.offset + offset_, static_cast<std::size_t>(wanted));
        offset_ += window_.size();
        return window_.size() == wanted;
    }

    ByteSource& source_;
    std::vector<ByteSpan> spans_;
    std::size_t span_ = 0;
    std::uint64_t offset_ = 0;  // in the span, of the window's end
    ByteView window_;
};

void readPixelChunks(png_structp png, png_bytep into, std::size_t count)
{
    if (!static_cast<ChunkReading*>(png_get_io_ptr(png))->read(into, count))
        png_error(png, "the pixel chunks end early");
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here, so nothing between the
// jump's mark and libpng's calls has a destructor to run. False where the
// bytes are no picture, or another than the rows were made for (where the
// header chunk is not the first, what was taken for it was not).
bool decodeRows(png_structp png, png_infop info, png_bytepp rows, QSize size)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(size.width()) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(size.height()) ||
        png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != kTrueColour)
        return false;
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// The head holds the signature and the header chunk, whose size the limits
// have let through.
Bitmap decodedOpaqueTrueColour(ByteView head, ByteSource& source, const PixelChunks& chunks)
{
    ChunkReading reading(source, chunks);
    Bitmap bitmap = Bitmap::unfilled(static_cast<int>(bigEndian32(head, kWidthAt)),
                                     static_cast<int>(bigEndian32(head, kHeightAt)));
    std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y)
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(bitmap.scanLine(y));

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::bad_alloc();
    }
    png_set_read_fn(png, &reading, readPixelChunks);
    // Every chunk's checksum is checked, which covers the compressed stream's
    // own checksum too: computing that one as well costs a twentieth of the
    // time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    const bool decoded = decodeRows(png, info, rows.data(), {bitmap.width(), bitmap.height()});
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        throw InvalidPicture{};
    return bitmap;
}

// Turns what the PNG readers refuse into the format's error.
template <typename Read>
Bitmap readingPng(Read read)
{
    try {
        return read();
    } catch (const InvalidPicture&) {
        throw Error(QStringLiteral("Изображение PNG повреждено"));
    }
}

void ensureStartsAsPng(ByteView head)
{
    if (!isPng(head) || !startsWithHeaderChunk(head))
        throw InvalidPicture{};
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
    MemorySource source(image);
    if (const PixelChunks chunks = pixelChunksIn(source); isOpaqueTrueColour(image, chunks))
        return decodedOpaqueTrueColour(image, source, chunks);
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
    return readingPng([&] {
        const ByteView image(bytes);
        ensureStartsAsPng(image);
        return decodePng(image);
    });
}

Bitmap readPngFile(PictureFile& file)
{
    return readingPng([&] {
        const ByteView head(file.head());
        ensureStartsAsPng(head);
        ensurePngFits(head);
        if (const PixelChunks chunks = pixelChunksIn(file); isOpaqueTrueColour(head, chunks))
            return decodedOpaqueTrueColour(head, file, chunks);
        return decodePng(ByteView(file.readWhole()));
    });
}

void checkPngHeader(const QByteArray& head)
{
    const ByteView image(head);
    if (isPng(image) && startsWithHeaderChunk(image) && image.holds(kHeightAt, 4))
        ensurePngFits(image);
}

}  // namespace toolkit::picture
