#pragma once

#include "toolkit/Bitmap.h"

#include <array>
#include <cstdint>

namespace processing {

// The common form of the point operations: each channel value 0..255 of a
// source pixel is replaced by the level a table gives for it, the three
// channels separately. An operation builds the table once, in its
// preparation, from its own rule; a pixel then costs three look-ups.
class ChannelMapping {
public:
    // The output level for one channel value.
    int levelOf(int channelValue) const { return levels_[static_cast<std::size_t>(channelValue)]; }

    toolkit::TColor pixelAt(const toolkit::Bitmap& source, int x, int y) const
    {
        const toolkit::TColor colour = source.pixel(x, y);
        return toolkit::rgb(levelOf(toolkit::redOf(colour)), levelOf(toolkit::greenOf(colour)),
                            levelOf(toolkit::blueOf(colour)));
    }
    void computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const;

protected:
    // Fills the table with rule(v) for every channel value v; the rule
    // yields a level 0..255.
    template <typename Rule>
    void mapEveryValueBy(Rule rule)
    {
        for (int value = 0; value < 256; ++value)
            levels_[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(rule(value));
    }

private:
    std::array<std::uint8_t, 256> levels_{};
};

}  // namespace processing
