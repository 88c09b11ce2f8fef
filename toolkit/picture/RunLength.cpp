#include "RunLength.h"

#include <algorithm>

namespace toolkit::picture {
namespace {

// Escape codes that follow a zero count.
constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

// Writes expanded indexes into the plane, one row at a time.
class IndexPlane {
public:
    IndexPlane(int width, int height)
        : indexes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)), width_(width), height_(height)
    {
    }

    bool isComplete() const { return y_ >= height_; }
    // Pixels past the row's end are dropped, so x never runs far beyond it.
    void put(std::uint8_t index)
    {
        if (x_ < width_)
            indexes_[static_cast<std::size_t>(y_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x_++)] =
                index;
    }
    void endLine()
    {
        x_ = 0;
        ++y_;
    }
    void moveBy(int dx, int dy)
    {
        x_ = std::min(x_ + dx, width_);
        y_ += dy;
    }

    std::vector<std::uint8_t> take() { return std::move(indexes_); }

private:
    std::vector<std::uint8_t> indexes_;
    int width_;
    int height_;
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

}  // namespace

std::vector<std::uint8_t> expandRunLength(ByteView data, int width, int height, int bitCount)
{
    IndexPlane plane(width, height);
    std::uint64_t at = 0;
    while (!plane.isComplete()) {
        const std::uint8_t count = data.u8(at);
        const std::uint8_t code = data.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                plane.put(indexInRun(code, i, bitCount));
        } else if (code == kEndOfLine) {
            plane.endLine();
        } else if (code == kEndOfBitmap) {
            break;
        } else if (code == kDelta) {
            plane.moveBy(data.u8(at), data.u8(at + 1));
            at += 2;
        } else {
            // Absolute mode: `code` indexes stored as they are, padded to a 16-bit boundary.
            const std::uint64_t storedBytes = bitCount == 8 ? code : (code + 1u) / 2;
            const ByteView stored = data.part(at, storedBytes);
            for (int i = 0; i < code; ++i)
                plane.put(indexInRun(stored.u8(bitCount == 8 ? i : i / 2), i, bitCount));
            at += storedBytes + storedBytes % 2;
        }
    }
    return plane.take();
}

}  // namespace toolkit::picture
