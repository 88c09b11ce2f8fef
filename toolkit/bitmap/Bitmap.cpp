#include "Bitmap.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include <sys/mman.h>

namespace toolkit {

namespace {

// The memory made ready a few megabytes at a time, so that the thread stops
// soon when asked.
constexpr std::uintptr_t kStepBytes = 4 * 1024 * 1024;
constexpr std::uintptr_t kPageBytes = 4096;

}  // namespace

PixelMemoryAhead::PixelMemoryAhead(QImage& image)
{
    if (image.isNull())
        return;
    const auto first = reinterpret_cast<std::uintptr_t>(image.bits()) / kPageBytes * kPageBytes;
    const auto end = reinterpret_cast<std::uintptr_t>(image.bits()) + static_cast<std::uintptr_t>(image.sizeInBytes());
    try {
        provider_ = std::jthread([first, end](std::stop_token stop) {
            for (std::uintptr_t at = first; at < end && !stop.stop_requested(); at += kStepBytes)
                if (::madvise(reinterpret_cast<void*>(at), std::min(kStepBytes, end - at), MADV_POPULATE_WRITE) != 0)
                    return;
        });
    } catch (const std::system_error&) {
        // No thread to spare: the decoder meets the pages itself.
    }
}

Bitmap::Bitmap(int width, int height, TColor fill)
{
    allocate(width, height);
    this->fill(fill);
}

Bitmap Bitmap::unfilled(int width, int height)
{
    Bitmap bitmap;
    bitmap.allocate(width, height);
    bitmap.adviseHugePages();
    return bitmap;
}

// The words of a large bitmap come fresh from the system, untouched. Asked
// before the first write, the system may back them with 2 MB pages, so that
// writing a large picture costs one page fault per 2 MB rather than per 4 KB:
// most of the time of opening one. Only whole huge pages inside the words are
// named; the advice changes no content and may be ignored.
void Bitmap::adviseHugePages()
{
    if (isEmpty())
        return;
    constexpr std::uintptr_t kHugePageBytes = 2 * 1024 * 1024;
    const auto first = reinterpret_cast<std::uintptr_t>(words_);
    const auto end = reinterpret_cast<std::uintptr_t>(words_ + height_ * stride_);
    const std::uintptr_t alignedFirst = (first + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t alignedEnd = end / kHugePageBytes * kHugePageBytes;
    if (alignedEnd > alignedFirst)
        ::madvise(reinterpret_cast<void*>(alignedFirst), alignedEnd - alignedFirst, MADV_HUGEPAGE);
}

void Bitmap::allocate(int width, int height)
{
    if (width > 0 && height > 0) {
        image_ = QImage(width, height, QImage::Format_RGBX8888);
        if (image_.isNull())
            throw std::bad_alloc();
    }
    bindWords();
}

namespace {

// Transparent parts shown over white, as the workbench shows every picture.
QImage composedOverWhite(const QImage& source)
{
    QImage flat(source.size(), QImage::Format_RGBX8888);
    if (flat.isNull())
        throw std::bad_alloc();
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, source);
    }
    return flat;
}

// 0xFFRRGGBB as 0xFFBBGGRR: red and blue change places.
std::uint32_t rgbxOfRgb32(std::uint32_t word)
{
    return (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
}

// RGB32, the format Qt's readers give colour pictures in, turned into the
// workbench's words in their own memory. Qt's own conversion starts a thread
// for every core on the first picture a process converts, which costs more
// than the whole conversion of a picture of 1920 x 1080; this one runs
// through memory at its full speed, in blocks of a fixed length the compiler
// takes several words of at a time.
void convertRgb32ToRgbx(QImage& image)
{
    constexpr std::size_t kBlock = 16;
    uchar* const bits = image.bits();
    const auto width = static_cast<std::size_t>(image.width());
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * image.bytesPerLine());
        std::size_t x = 0;
        for (; x + kBlock <= width; x += kBlock)
            for (std::size_t i = x; i < x + kBlock; ++i)
                row[i] = rgbxOfRgb32(row[i]);
        for (; x < width; ++x)
            row[x] = rgbxOfRgb32(row[x]);
    }
    image.reinterpretAsFormat(QImage::Format_RGBX8888);
}

}  // namespace

Bitmap Bitmap::fromImage(QImage source)
{
    Bitmap result;
    if (source.isNull())
        return result;
    if (source.hasAlphaChannel()) {
        result.image_ = composedOverWhite(source);
    } else if (source.format() == QImage::Format_RGB32) {
        convertRgb32ToRgbx(source);
        result.image_ = std::move(source);
    } else {
        // Without transparency Qt's conversion gives exactly the pixels that
        // painting over white gives.
        source.convertTo(QImage::Format_RGBX8888);
        if (source.isNull())
            throw std::bad_alloc();
        result.image_ = std::move(source);
    }
    result.bindWords();
    return result;
}

Bitmap::Bitmap(const Bitmap& other) : image_(other.image_.copy()) { bindWords(); }

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other) {
        image_ = other.image_.copy();
        bindWords();
    }
    return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept : image_(std::move(other.image_))
{
    bindWords();
    other.image_ = QImage();
    other.bindWords();
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other) {
        image_ = std::move(other.image_);
        bindWords();
        other.image_ = QImage();
        other.bindWords();
    }
    return *this;
}

void Bitmap::bindWords()
{
    if (image_.isNull()) {
        words_ = nullptr;
        width_ = height_ = stride_ = 0;
        return;
    }
    // bits() detaches, so the words belong to this bitmap alone.
    words_ = reinterpret_cast<std::uint32_t*>(image_.bits());
    width_ = image_.width();
    height_ = image_.height();
    stride_ = image_.bytesPerLine() / 4;
}

void Bitmap::drawWith(const std::function<void(QPainter&)>& draw)
{
    if (image_.isNull())
        return;
    {
        QPainter painter(&image_);
        draw(painter);
    }
    // The painter may have detached the image; bind to whatever it holds now.
    bindWords();
}

void Bitmap::fill(TColor colour)
{
    for (int y = 0; y < height(); ++y) {
        std::uint32_t* row = scanLine(y);
        for (int x = 0; x < width(); ++x)
            row[x] = colour | 0xFF000000u;
    }
}

bool Bitmap::operator==(const Bitmap& other) const
{
    if (width_ != other.width_ || height_ != other.height_)
        return false;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (pixel(x, y) != other.pixel(x, y))
                return false;
    return true;
}

}  // namespace toolkit
