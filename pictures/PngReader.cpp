#include "PngReader.h"

#include "PictureFile.h"
#include "toolkit/input/PictureLimits.h"

#include "toolkit/Error.h"

#include <QImage>
#include <QImageReader>
#include <QRgba64>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

namespace pictures {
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
constexpr int kReaderAllocationMegabytes = static_cast<int>(2 * toolkit::input::kLargestDecodedBytes / (1024 * 1024));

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

using ColourKey = std::array<quint16, 3>;

// Gives Qt's reader the chunks the pixels are made of, straight from the
// source a window at a time: the header, the palette and its transparency,
// the compressed pixels and the end. The others are passed over, for the
// reader would take them at the length they declare, however large (a text
// chunk of gigabytes), and nothing of them shows in the picture. Reading
// stops at a chunk that runs past the end of the source; a file that cannot
// be read keeps its error for the caller, since the reader is C code that an
// exception must not cross.
class PixelChunkStream final : public QIODevice {
public:
    PixelChunkStream(ByteSource& source, bool keyedHere) : source_(source), keyedHere_(keyedHere)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // Throws the error that reading the source met, if any.
    void rethrowReadingError() const
    {
        if (readingError_)
            std::rethrow_exception(readingError_);
    }
    // The transparent colour of a 16-bit colour picture, when its tRNS chunk gives it.
    const std::optional<ColourKey>& colourKey() const { return colourKey_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        qint64 given = 0;
        try {
            while (given < maxSize) {
                findPixelChunk();
                const ByteView bytes = windowAt(at_, std::min<std::uint64_t>(left_, maxSize - given));
                if (bytes.size() == 0)
                    throw InvalidPicture{};  // the file became shorter since it was opened
                std::memcpy(data + given, bytes.data(), bytes.size());
                given += static_cast<qint64>(bytes.size());
                at_ += bytes.size();
                left_ -= bytes.size();
            }
        } catch (const InvalidPicture&) {
            // What was given stands; the reader fails for want of the rest.
        } catch (...) {
            readingError_ = std::current_exception();
        }
        return given > 0 ? given : -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr std::size_t kWindowBytes = 256 * 1024;

    // Finds the next bytes to give, passing over the chunks the reader is
    // not given. Throws InvalidPicture where the source ends first.
    void findPixelChunk()
    {
        while (left_ == 0) {
            if (at_ == 0) {
                left_ = sizeof kSignature;
                return;
            }
            const ByteView frame = wholeWindowAt(at_, 8);
            const std::uint64_t chunkBytes = kChunkFrameBytes + bigEndian32(frame, 0);
            if (keyedHere_ && isChunkOf(frame, {"tRNS"})) {
                takeColourKey(chunkBytes);
                at_ += chunkBytes;
            } else if (isChunkOf(frame, {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"})) {
                left_ = chunkBytes;
            } else {
                at_ += chunkBytes;
            }
        }
    }

    void takeColourKey(std::uint64_t chunkBytes)
    {
        constexpr std::uint64_t kColourKeyBytes = 6;
        if (chunkBytes != kChunkFrameBytes + kColourKeyBytes)
            return;
        const ByteView chunk = wholeWindowAt(at_, chunkBytes);
        ColourKey key{};
        for (std::size_t channel = 0; channel < key.size(); ++channel)
            key[channel] = static_cast<quint16>(chunk.u8(8 + 2 * channel) << 8 | chunk.u8(8 + 2 * channel + 1));
        colourKey_ = key;
    }

    // Up to count bytes of the source from offset on, as many as one window
    // holds; the window moves on when the offset is past it (the reader only
    // goes forward).
    ByteView windowAt(std::uint64_t offset, std::uint64_t count)
    {
        if (offset - windowStart_ >= window_.size()) {
            windowStart_ = offset;
            window_ = source_.bytesAt(offset, std::max<std::size_t>(kWindowBytes, count));
        }
        const std::uint64_t inside = offset - windowStart_;
        return window_.part(inside, std::min<std::uint64_t>(count, window_.size() - inside));
    }
    // All count bytes from offset on, or InvalidPicture where the source ends first.
    ByteView wholeWindowAt(std::uint64_t offset, std::uint64_t count)
    {
        ByteView bytes = windowAt(offset, count);
        if (bytes.size() < count) {
            window_ = {};
            bytes = windowAt(offset, count);
        }
        if (bytes.size() < count)
            throw InvalidPicture{};
        return bytes;
    }

    ByteSource& source_;
    const bool keyedHere_;
    ByteView window_;
    std::uint64_t windowStart_ = 0;
    // Where the next byte given comes from, and how many of its chunk are left.
    std::uint64_t at_ = 0;
    std::uint64_t left_ = 0;
    std::exception_ptr readingError_;
    std::optional<ColourKey> colourKey_;
};

// Shows the pixels of the transparent colour white, as every transparent
// part of a picture is; the decoded picture holds the 16-bit samples.
void whitenColourKey(const QImage& decoded, const ColourKey& key, toolkit::Bitmap& bitmap)
{
    const QImage samples = decoded.convertToFormat(QImage::Format_RGBX64);
    for (int y = 0; y < samples.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgba64*>(samples.constScanLine(y));
        for (int x = 0; x < samples.width(); ++x)
            if (row[x].red() == key[0] && row[x].green() == key[1] && row[x].blue() == key[2])
                bitmap.setPixel(x, y, 0x00FFFFFF);
    }
}

// The picture Qt's reader decodes into, made beforehand in the size and
// format the header gives, so that its memory can be made ready while the
// reader decodes; the reader makes its own where the header tells neither.
QImage decodingTargetOf(QImageReader& reader)
{
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    return QImage(size, format);
}

// Decodes the PNG picture whose first bytes are head, read from the source.
toolkit::Bitmap decodePngFrom(ByteSource& source, ByteView head)
{
    ensurePngFits(head);
    PixelChunkStream chunks(source, hasSixteenBitColourKey(head));
    QImageReader reader(&chunks, "png");
    reader.setAllocationLimit(kReaderAllocationMegabytes);
    QImage decoded = decodingTargetOf(reader);
    bool read = false;
    {
        const toolkit::PixelMemoryAhead memoryAhead(decoded);
        read = reader.read(&decoded);
    }
    chunks.rethrowReadingError();
    if (!read)
        throw InvalidPicture{};
    if (!chunks.colourKey())
        return toolkit::Bitmap::fromImage(std::move(decoded));
    toolkit::Bitmap bitmap = toolkit::Bitmap::fromImage(decoded);
    whitenColourKey(decoded, *chunks.colourKey(), bitmap);
    return bitmap;
}

toolkit::Bitmap readPngFrom(ByteSource& source, ByteView head)
{
    try {
        if (!isPng(head) || !startsWithHeaderChunk(head))
            throw InvalidPicture{};
        return decodePngFrom(source, head);
    } catch (const InvalidPicture&) {
        throw toolkit::Error(QStringLiteral("Изображение PNG повреждено"));
    }
}

}  // namespace

bool isPng(ByteView image)
{
    return image.holds(0, sizeof kSignature) && std::equal(std::begin(kSignature), std::end(kSignature), image.data());
}

void ensurePngFits(ByteView image)
{
    toolkit::input::ensurePictureFits(bigEndian32(image, kWidthAt), bigEndian32(image, kHeightAt));
}

toolkit::Bitmap decodePng(ByteView image)
{
    MemorySource source(image);
    return decodePngFrom(source, image);
}

toolkit::Bitmap readPng(const QByteArray& bytes)
{
    MemorySource source{ByteView(bytes)};
    return readPngFrom(source, ByteView(bytes));
}

toolkit::Bitmap readPngFile(PictureFile& file) { return readPngFrom(file, ByteView(file.head())); }

void checkPngHeader(const QByteArray& head)
{
    const ByteView image(head);
    if (isPng(image) && startsWithHeaderChunk(image) && image.holds(kHeightAt, 4))
        ensurePngFits(image);
}

}  // namespace pictures
