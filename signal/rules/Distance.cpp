#include "Distance.h"

#include <cmath>
#include <cstdint>

namespace line_signal {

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

DistanceReadout measureStep(std::int32_t& phase, std::int32_t& firstX, std::int32_t& firstY, int x, int y)
{
    int dx = x;
    int dy = y;
    if (phase == 0) {
        firstX = x;
        firstY = y;
    }
    if (phase == 1) {
        dx = x - firstX;
        dy = y - firstY;
        phase = -1;
    }
    const DistanceReadout readout{phase == -1, wholePixelDistance(dx, dy)};
    ++phase;
    return readout;
}

}  // namespace line_signal
