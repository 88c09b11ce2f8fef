#include "Distance.h"

#include <cmath>
#include <cstdint>

namespace linesignal {

int wholePixelDistance(int dx, int dy)
{
    // Unsigned, so that offsets far outside the views (a button held while the
    // pointer leaves the window) wrap instead of overflowing; for offsets up to
    // 32767 this is the same sum as in signed 32-bit integers.
    const auto x = static_cast<std::uint32_t>(dx);
    const auto y = static_cast<std::uint32_t>(dy);
    const std::uint32_t squares = x * x + y * y;
    return static_cast<int>(static_cast<float>(std::sqrt(static_cast<double>(squares))));
}

}  // namespace linesignal
