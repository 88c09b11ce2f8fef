#include "ChannelMapping.h"

#include "PixelOperation.h"

namespace processing {

void ChannelMapping::computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const
{
    computeRowByKernel(
        source, target, y, from, to, 0, 1,
        [this](const std::uint32_t* const* rows, std::uint32_t* out, int count) { mapWords(rows[0], out, count); });
}

void ChannelMapping::mapWords(const std::uint32_t* source, std::uint32_t* target, int count) const
{
    for (int x = 0; x < count; ++x) {
        const std::uint32_t word = source[x];
        target[x] = placedLevels_[kRed][word & 0xFF] | placedLevels_[kGreen][(word >> 8) & 0xFF] |
                    placedLevels_[kBlue][(word >> 16) & 0xFF];
    }
}

}  // namespace processing
