#pragma once

#include <array>
#include <cstdint>

// The inner loops of the operations over whole rows of pixel words
// (0xFFBBGGRR), many pixels at once, for the part of a row whose windows lie
// inside the picture. They give the same bits as the operations' per-pixel
// rules.
namespace processing::kernels {

// The instruction sets the kernels are built for, narrowest first: SSE2 is
// part of every x86-64 processor; AVX2 (with FMA) and AVX-512 (F, BW, VL and
// VBMI, whose byte permutes look a whole level table up) are used where the
// processor has them. A processor with AVX-512 but without VBMI runs AVX2.
enum class InstructionSet { Sse2, Avx2, Avx512 };
inline constexpr std::array kInstructionSets{InstructionSet::Sse2, InstructionSet::Avx2, InstructionSet::Avx512};

// The widest set this processor runs: the one every operation takes.
InstructionSet fastestInstructionSet();
bool runsOn(InstructionSet set);
// "SSE2", "AVX2", "AVX-512".
const char* nameOf(InstructionSet set);
// The pixels a kernel computes at once: the fewest a row may hand it.
constexpr int lanesOf(InstructionSet set)
{
    return set == InstructionSet::Avx512 ? 16 : set == InstructionSet::Avx2 ? 8 : 4;
}

// The levels of a table as arithmetic on the channel value, where some form
// gives every one of the 256 levels exactly: a vector then computes a level
// per byte in a few operations, at about the speed of a copy, where looking
// each one up takes many.
struct LevelArithmetic {
    enum class Form { None, Mask, Stretch };
    Form form = Form::None;
    // Mask: the value ANDed with the mask.
    std::uint8_t mask = 0;
    // Stretch: u, the value limited to bottom..top less bottom, followed by
    // the offset byte, as a 16-bit word 256 u + offset, times the
    // multiplier; the high half of the product, shifted right.
    std::uint8_t bottom = 0;
    std::uint8_t top = 0;
    std::uint8_t offset = 0;
    std::uint16_t multiplier = 0;
    int shift = 0;
};

// The level the arithmetic gives for a channel value 0..255.
int levelBy(const LevelArithmetic& arithmetic, int value);
// A form that gives every one of the levels exactly, Form::None where neither
// does.
LevelArithmetic arithmeticOf(const std::array<std::uint8_t, 256>& levels);

// The levels of a point operation for every channel value 0..255, in the
// forms the kernels look them up in or compute them by.
struct ChannelLevels {
    // The level of each value, a byte: a vector of byte indices looks these
    // up 64 at a time.
    alignas(64) std::array<std::uint8_t, 256> levels{};
    // The same levels already in their channel's place in a pixel word, the
    // blue one with the opaque filler byte: one word looked up per channel
    // and ORed is the mapped pixel, without shifts.
    std::array<std::array<std::uint32_t, 256>, 3> placed{};
    // The levels by sixteen rows of sixteen, each row XORed with the one
    // above it but the first of each half: byte shuffles that look up sixteen
    // entries at once add up a row by XOR as the rows of its half up to it.
    alignas(32) std::array<std::uint8_t, 256> rowDifferences{};
    LevelArithmetic arithmetic;
};

// Every form of the levels.
ChannelLevels channelLevelsOf(const std::array<std::uint8_t, 256>& levels);

// How the kernel of the set computes these levels, as a bench names it:
// "mask", "stretch", "vpshufb look-up", "vpermi2b look-up", "word look-up".
const char* methodOf(InstructionSet set, const ChannelLevels& levels);

// For each of `count` elements, count >= lanesOf(set): the pixel word with
// each of its three channels replaced by its level. `out` must not overlap
// `source`.
void mapChannelsRow(InstructionSet set, const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out,
                    int count);

// The taps of a weighted sum: for each, the source row at the tap's offset
// from the first element computed, and its weight; summed in this order.
inline constexpr int kTapCount = 5;
struct WeightedTaps {
    const std::uint32_t* rows[kTapCount];
    float weights[kTapCount];
};

// For each of `count` elements, count >= lanesOf(set): per channel, the sum of
// tap value times weight over the taps in order, every product exact and every
// sum rounded to single precision; then limited to 0..255 and truncated.
void weightedSumRow(InstructionSet set, const WeightedTaps& taps, std::uint32_t* out, int count);

// For each of `count` elements, count >= lanesOf(set): per channel, the median
// of the cross of arm length `arm`, 0..4; rows[0..2 * arm] are the window's
// rows from top to bottom, each at the first element computed.
inline constexpr int kLongestArm = 4;
void crossMedianRow(InstructionSet set, int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count);

// The builds of the kernels, one per instruction set.
namespace sse2 {
void weightedSumRow(const WeightedTaps& taps, std::uint32_t* out, int count);
void crossMedianRow(int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count);
void mapChannelsRow(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count);
// The levels looked up by words, for any count.
void lookUpChannelsRow(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count);
}  // namespace sse2
namespace avx2 {
void weightedSumRow(const WeightedTaps& taps, std::uint32_t* out, int count);
void crossMedianRow(int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count);
void mapChannelsRow(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count);
}  // namespace avx2
namespace avx512 {
void weightedSumRow(const WeightedTaps& taps, std::uint32_t* out, int count);
void crossMedianRow(int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count);
void mapChannelsRow(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count);
}  // namespace avx512

}  // namespace processing::kernels
