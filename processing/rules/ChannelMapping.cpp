#include "ChannelMapping.h"

#include "PixelOperation.h"

namespace processing {

void ChannelMapping::computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const
{
    computeRowWith(kernels::fastestInstructionSet(), source, target, y, from, to);
}

void ChannelMapping::computeRowWith(kernels::InstructionSet set, const toolkit::Bitmap& source,
                                    toolkit::Bitmap& target, int y, int from, int to) const
{
    computeRowByKernel(source, target, y, from, to, 0, kernels::lanesOf(set),
                       [&](const std::uint32_t* const* rows, std::uint32_t* out, int count) {
                           kernels::mapChannelsRow(set, levels_, rows[0], out, count);
                       });
}

}  // namespace processing
