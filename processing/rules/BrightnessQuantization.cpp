#include "BrightnessQuantization.h"

#include <algorithm>
#include <array>

namespace processing {
namespace {

// The mask for every number of bits kept, 0..8.
constexpr std::array<int, 9> kLevelMasks{0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

}  // namespace

int BrightnessQuantization::bitsKept(int levelCount)
{
    int bits = 0;
    for (int count = levelCount; count > 1; count /= 2)
        ++bits;
    return bits;
}

int BrightnessQuantization::levelMask(int levelCount)
{
    // Level counts beyond 256 keep all eight bits.
    return kLevelMasks[static_cast<std::size_t>(std::min(bitsKept(levelCount), 8))];
}

BrightnessQuantization::BrightnessQuantization(int levelCount)
{
    const int mask = levelMask(levelCount);
    mapEveryValueBy([mask](int value) { return value & mask; });
}

}  // namespace processing
