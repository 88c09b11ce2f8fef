#pragma once

#include "RowKernels.h"

#include "toolkit/Bitmap.h"

#include <cstdint>

namespace processing {

// The common form of the point operations: each channel value 0..255 of a
// source pixel is replaced by the level a table gives for it, the three
// channels separately. An operation builds the table once, in its
// preparation, from its own rule; a pixel then costs three look-ups.
class ChannelMapping {
public:
    // The output level for one channel value.
    int levelOf(int channelValue) const
    {
        return levels_.levels[static_cast<std::size_t>(channelValue)];
    }

    toolkit::TColor pixelAt(const toolkit::Bitmap& source, int x, int y) const
    {
        const toolkit::TColor colour = source.pixel(x, y);
        return toolkit::rgb(levelOf(toolkit::redOf(colour)), levelOf(toolkit::greenOf(colour)),
                            levelOf(toolkit::blueOf(colour)));
    }
    // The row by the fastest kernel this processor runs.
    void computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const;
    // The row by the kernel of the given instruction set, which the processor
    // must run.
    void computeRowWith(kernels::InstructionSet set, const toolkit::Bitmap& source, toolkit::Bitmap& target, int y,
                        int from, int to) const;

protected:
    // Fills the table with rule(v) for every channel value v; the rule
    // yields a level 0..255.
    template <typename Rule>
    void mapEveryValueBy(Rule rule)
    {
        for (std::uint32_t value = 0; value < 256; ++value) {
            const auto level = static_cast<std::uint32_t>(rule(static_cast<int>(value))) & 0xFF;
            levels_.levels[value] = static_cast<std::uint8_t>(level);
            levels_.placed[0][value] = level;
            levels_.placed[1][value] = level << 8;
            levels_.placed[2][value] = level << 16 | 0xFF000000u;
        }
    }

private:
    kernels::ChannelLevels levels_;
};

}  // namespace processing
