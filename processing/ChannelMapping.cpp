#include "ChannelMapping.h"

#include "PixelOperation.h"

namespace processing {

void ChannelMapping::computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from,
                                int to) const
{
    computeRowPixelByPixel(*this, source, target, y, from, to);
}

}  // namespace processing
