#include "SignalLevels.h"

#include <limits>

namespace linesignal {

static_assert(std::numeric_limits<long double>::digits >= 64, "Luminance needs extended precision (a 64-bit mantissa)");

int Luminance(int red, int green, int blue)
{
    constexpr double kRedWeight = 0.30;
    constexpr double kGreenWeight = 0.59;
    constexpr double kBlueWeight = 0.11;
    // Extended precision keeps every product and both sums exact here, so the
    // weights' shortfall below 1 survives into the truncation.
    const long double sum =
        (static_cast<long double>(kRedWeight) * red + static_cast<long double>(kGreenWeight) * green) +
        static_cast<long double>(kBlueWeight) * blue;
    return static_cast<int>(sum);
}

int channelValue(SignalChannel channel, toolkit::TColor colour)
{
    switch (channel) {
    case SignalChannel::red: return toolkit::redOf(colour);
    case SignalChannel::green: return toolkit::greenOf(colour);
    case SignalChannel::blue: return toolkit::blueOf(colour);
    case SignalChannel::luminance: break;
    }
    return Luminance(toolkit::redOf(colour), toolkit::greenOf(colour), toolkit::blueOf(colour));
}

}  // namespace linesignal
