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
    int levelOf(int channelValue) const
    {
        return static_cast<int>(placedLevels_[kRed][static_cast<std::size_t>(channelValue)]);
    }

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
        for (std::uint32_t value = 0; value < 256; ++value) {
            const auto level = static_cast<std::uint32_t>(rule(static_cast<int>(value))) & 0xFF;
            placedLevels_[kRed][value] = level;
            placedLevels_[kGreen][value] = level << 8;
            placedLevels_[kBlue][value] = level << 16 | 0xFF000000u;
        }
    }

private:
    // A row is mapped word by word, without pixel access.
    void mapWords(const std::uint32_t* source, std::uint32_t* target, int count) const;

    // The level of every value, already in its channel's place in a pixel
    // word, the blue one with the opaque filler byte: a mapped word is the OR
    // of its three channels' entries.
    enum Channel { kRed, kGreen, kBlue };
    std::array<std::array<std::uint32_t, 256>, 3> placedLevels_{};
};

}  // namespace processing
