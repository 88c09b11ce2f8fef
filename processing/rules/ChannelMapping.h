#pragma once

#include "RowKernels.h"

#include "toolkit/bitmap/Bitmap.h"

#include <array>
#include <cstddef>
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
    // Every value's level.
    const std::array<std::uint8_t, 256>& levels() const { return levels_.levels; }
    // How the kernel of the set computes the levels.
    const char* methodWith(kernels::InstructionSet set) const { return kernels::methodOf(set, levels_); }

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
        std::array<std::uint8_t, 256> levels;
        for (std::size_t value = 0; value < levels.size(); ++value)
            levels[value] = static_cast<std::uint8_t>(rule(static_cast<int>(value)));
        levels_ = kernels::channelLevelsOf(levels);
    }

private:
    kernels::ChannelLevels levels_;
};

}  // namespace processing
