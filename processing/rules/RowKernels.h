#pragma once

#include <cstdint>

// The inner loops of the windowed operations over whole rows of pixel words
// (0xFFBBGGRR), many pixels at once, for the part of a row whose windows lie
// inside the picture. They give the same bits as the operations' per-pixel
// rules.
namespace processing::kernels {

// The instruction sets the kernels are built for: SSE2 is part of every
// x86-64 processor; AVX2 (with FMA) is used where the processor has it.
enum class InstructionSet { Sse2, Avx2 };

// The widest set this processor runs.
InstructionSet fastestInstructionSet();
bool runsOn(InstructionSet set);
// The pixels a kernel computes at once: the fewest a row may hand it.
constexpr int lanesOf(InstructionSet set) { return set == InstructionSet::Avx2 ? 8 : 4; }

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
}  // namespace sse2
namespace avx2 {
void weightedSumRow(const WeightedTaps& taps, std::uint32_t* out, int count);
void crossMedianRow(int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count);
}  // namespace avx2

}  // namespace processing::kernels
