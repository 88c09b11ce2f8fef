#include "RunLength.h"

#include <algorithm>

namespace pictures {
namespace {

// Escape codes that follow a zero count.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// Writes the colours of expanded indexes into the bitmap, one stored row at a time.
class PixelWriter {
public:
    PixelWriter(toolkit::Bitmap& bitmap, const DibLayout& layout) : bitmap_(bitmap), layout_(layout) { findRow(); }

    bool isComplete() const { return y_ >= layout_.height; }
    // Pixels past the row's end are dropped, so x never runs far beyond it.
    void put(std::uint8_t index)
    {
        if (x_ < layout_.width)
            row_[x_++] = layout_.palette[index];
    }
    void endLine()
    {
        x_ = 0;
        ++y_;
        findRow();
    }
    void moveBy(int dx, int dy)
    {
        x_ = std::min(x_ + dx, layout_.width);
        y_ += dy;
        findRow();
    }

private:
    void findRow()
    {
        if (!isComplete())
            row_ = bitmap_.scanLine(bitmapRowOf(layout_, y_));
    }

    toolkit::Bitmap& bitmap_;
    const DibLayout& layout_;
    std::uint32_t* row_ = nullptr;
    int x_ = 0;
    int y_ = 0;
};

// The i-th index of a run: every byte for RLE8, high nibble then low for RLE4.
std::uint8_t indexInRun(std::uint8_t value, int i, int bitCount)
{
    if (bitCount == 8)
        return value;
    return i % 2 == 0 ? static_cast<std::uint8_t>(value >> 4) : static_cast<std::uint8_t>(value & 0x0F);
}

// Absolute mode: count indexes stored as they are, padded to a 16-bit boundary.
void putAbsolute(SequentialReader& stored, int count, int bitCount, PixelWriter& pixels)
{
    std::uint8_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (bitCount == 8 || i % 2 == 0)
            value = stored.next();
        pixels.put(indexInRun(value, i, bitCount));
    }
    const int storedBytes = bitCount == 8 ? count : (count + 1) / 2;
    stored.skip(static_cast<std::uint64_t>(storedBytes % 2));
}

}  // namespace

toolkit::Bitmap expandRunLength(SequentialReader& stored, const DibLayout& layout)
{
    toolkit::Bitmap bitmap = toolkit::Bitmap::unfilled(layout.width, layout.height);
    bitmap.fill(layout.palette[0] & 0x00FFFFFFu);
    PixelWriter pixels(bitmap, layout);
    while (!pixels.isComplete()) {
        const std::uint8_t count = stored.next();
        const std::uint8_t code = stored.next();
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                pixels.put(indexInRun(code, i, layout.bitCount));
        } else if (code == kEndOfLine) {
            pixels.endLine();
        } else if (code == kEndOfBitmap) {
            break;
        } else if (code == kDelta) {
            const std::uint8_t dx = stored.next();
            pixels.moveBy(dx, stored.next());
        } else {
            putAbsolute(stored, code, layout.bitCount, pixels);
        }
    }
    return bitmap;
}

}  // namespace pictures
