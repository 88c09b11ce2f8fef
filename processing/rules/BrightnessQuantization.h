#pragma once

#include "ChannelMapping.h"

namespace processing {

// Brightness quantization: every channel value is cut down to the lower bound
// of its band of width 256 / levelCount, by keeping its top n bits.
class BrightnessQuantization : public ChannelMapping {
public:
    explicit BrightnessQuantization(int levelCount);

    // n: the integer halvings that bring the level count down to 1 or less.
    static int bitsKept(int levelCount);
    // The 8-bit mask with the top n bits set.
    static int levelMask(int levelCount);
};

}  // namespace processing
