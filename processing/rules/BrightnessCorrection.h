#pragma once

#include "ChannelMapping.h"

#include <array>

namespace processing {

// Brightness characteristic correction: a power law per channel,
// c -> 255 * (c / 255)^gamma, with gamma given in hundredths.
class BrightnessCorrection : public ChannelMapping {
public:
    explicit BrightnessCorrection(int gammaPercent);

    // The output level of every channel value before truncation, in single
    // precision: 255 * exp((ln l - ln 255) * gamma), evaluated in double
    // precision and rounded once when stored; entry 0 is 0.
    using Table = std::array<float, 256>;
    static Table brightnessTable(int gammaPercent);
};

}  // namespace processing
