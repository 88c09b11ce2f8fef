#include "RowKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace processing::kernels {
namespace {

using Levels = std::array<std::uint8_t, 256>;

bool givesEveryLevel(const LevelArithmetic& arithmetic, const Levels& levels)
{
    for (int value = 0; value < 256; ++value)
        if (levelBy(arithmetic, value) != levels[static_cast<std::size_t>(value)])
            return false;
    return true;
}

// The mask the last level shows, if ANDing with it gives every level.
LevelArithmetic maskOf(const Levels& levels)
{
    LevelArithmetic mask;
    mask.form = LevelArithmetic::Form::Mask;
    mask.mask = levels[255];
    return givesEveryLevel(mask, levels) ? mask : LevelArithmetic{};
}

// The offset byte with which the stretch's multiplier and shift give the
// levels from bottom to top, if one does: for each u, the offsets for which
// the product's high half lands on its level form a range, and the offset
// must lie in all of them.
bool findOffset(LevelArithmetic& stretch, const Levels& levels)
{
    const std::uint64_t divisor = std::uint64_t{1} << (16 + stretch.shift);
    const std::uint64_t multiplier = stretch.multiplier;
    // The least word whose product reaches `level`.
    const auto leastWordReaching = [&](std::uint64_t level) {
        return static_cast<std::int64_t>((level * divisor + multiplier - 1) / multiplier);
    };
    std::int64_t lowest = 0;
    std::int64_t highest = 255;
    for (int u = 0; u <= stretch.top - stretch.bottom && lowest <= highest; ++u) {
        const std::uint64_t level = levels[static_cast<std::size_t>(stretch.bottom + u)];
        lowest = std::max(lowest, leastWordReaching(level) - 256 * u);
        highest = std::min(highest, leastWordReaching(level + 1) - 1 - 256 * u);
    }
    if (lowest > highest)
        return false;
    stretch.offset = static_cast<std::uint8_t>(lowest);
    return true;
}

// A stretch of the rising part of the levels, between the runs of the first
// and the last level: the shift is the least with which some multiplier near
// the part's slope and some offset give them all.
LevelArithmetic stretchOf(const Levels& levels)
{
    LevelArithmetic stretch;
    stretch.form = LevelArithmetic::Form::Stretch;
    while (stretch.bottom < 255 && levels[stretch.bottom + 1u] == levels[0])
        ++stretch.bottom;
    stretch.top = 255;
    while (stretch.top > 0 && levels[stretch.top - 1u] == levels[255])
        --stretch.top;
    if (stretch.top <= stretch.bottom || levels[stretch.top] <= levels[stretch.bottom])
        return {};
    const int span = stretch.top - stretch.bottom;
    const int rise = levels[stretch.top] - levels[stretch.bottom];
    for (stretch.shift = 0; stretch.shift <= 8; ++stretch.shift) {
        const std::int64_t slope = (std::int64_t{rise} << (8 + stretch.shift)) / span;
        for (std::int64_t multiplier = std::max<std::int64_t>(slope - 2, 1);
             multiplier <= std::min<std::int64_t>(slope + 3, 65535); ++multiplier) {
            stretch.multiplier = static_cast<std::uint16_t>(multiplier);
            if (findOffset(stretch, levels) && givesEveryLevel(stretch, levels))
                return stretch;
        }
    }
    return {};
}

}  // namespace

int levelBy(const LevelArithmetic& arithmetic, int value)
{
    switch (arithmetic.form) {
    case LevelArithmetic::Form::None:
        return -1;
    case LevelArithmetic::Form::Mask:
        return value & arithmetic.mask;
    case LevelArithmetic::Form::Stretch: {
        const int u = std::max(std::min(value, int{arithmetic.top}) - arithmetic.bottom, 0);
        const auto word = static_cast<std::uint32_t>(256 * u + arithmetic.offset);
        return static_cast<int>((word * arithmetic.multiplier) >> 16 >> arithmetic.shift);
    }
    }
    return -1;
}

LevelArithmetic arithmeticOf(const Levels& levels)
{
    const LevelArithmetic mask = maskOf(levels);
    return mask.form != LevelArithmetic::Form::None ? mask : stretchOf(levels);
}

ChannelLevels channelLevelsOf(const Levels& levels)
{
    ChannelLevels result;
    result.levels = levels;
    for (std::size_t value = 0; value < 256; ++value) {
        const std::uint32_t level = levels[value];
        result.placed[0][value] = level;
        result.placed[1][value] = level << 8;
        result.placed[2][value] = level << 16 | 0xFF000000u;
        const std::size_t row = value / 16;
        const bool firstOfItsHalf = row % 8 == 0;
        result.rowDifferences[value] = static_cast<std::uint8_t>(firstOfItsHalf ? level : level ^ levels[value - 16]);
    }
    result.arithmetic = arithmeticOf(levels);
    return result;
}

}  // namespace processing::kernels
