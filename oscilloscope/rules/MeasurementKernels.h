#pragma once

#include "signal/rules/SignalLevels.h"

#include "processing/rules/RowKernels.h"

#include <cstdint>

// The inner loops of the measurements over runs of pixel words (0x..BBGGRR,
// the top byte ignored), many pixels at once: built for SSE2 and for AVX2,
// and used on the widest the processor runs, as the processing run's row
// kernels choose it.
namespace oscilloscope::kernels {

using processing::kernels::InstructionSet;

// The most words a run may hold: its sums of squares of 255 fit 32 bits.
inline constexpr int kLongestRun = 65536;

// A run's sum, sum of squares, least and greatest value of one channel.
struct RunSums {
    std::uint32_t sum, squares;
    std::uint8_t minimum, maximum;
};

// The loops of one instruction set.
struct Kernels {
    // The channel's value of each of `count` words.
    void (*channelRun)(line_signal::SignalChannel channel, const std::uint32_t* words, int count, std::uint8_t* values);
    // The sums of a run of at most kLongestRun words (count > 0).
    RunSums (*runSums)(line_signal::SignalChannel channel, const std::uint32_t* words, int count);
    // The sum of the squared differences of a channel between two runs of at
    // most kLongestRun words.
    std::uint32_t (*squaredDifferences)(line_signal::SignalChannel channel, const std::uint32_t* first,
                                        const std::uint32_t* second, int count);
};

const Kernels& kernelsFor(InstructionSet set);

// The builds, one per instruction set.
namespace sse2 {
extern const Kernels kKernels;
}  // namespace sse2
namespace avx2 {
extern const Kernels kKernels;
}  // namespace avx2

}  // namespace oscilloscope::kernels
