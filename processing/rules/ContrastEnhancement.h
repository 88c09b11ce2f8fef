#pragma once

#include "ChannelMapping.h"

namespace processing {

// Contrast enhancement: the dynamic range start..end of every channel is
// stretched over 0..255; levels at or below the start become 0, levels at or
// above the end 255. The dialog keeps start < end.
class ContrastEnhancement : public ChannelMapping {
public:
    ContrastEnhancement(int rangeStart, int rangeEnd);

    // The rule for one channel value, in integers.
    static int stretched(int channelValue, int rangeStart, int rangeEnd);
};

}  // namespace processing
