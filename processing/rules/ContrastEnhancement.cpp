#include "ContrastEnhancement.h"

namespace processing {

int ContrastEnhancement::stretched(int channelValue, int rangeStart, int rangeEnd)
{
    int v = channelValue;
    if (v < rangeStart)
        v = rangeStart;
    if (v > rangeEnd)
        v = rangeEnd;
    return (v - rangeStart) * 255 / (rangeEnd - rangeStart);
}

ContrastEnhancement::ContrastEnhancement(int rangeStart, int rangeEnd)
{
    // The integer division is done once per channel value, not per pixel.
    mapEveryValueBy([=](int value) { return stretched(value, rangeStart, rangeEnd); });
}

}  // namespace processing
