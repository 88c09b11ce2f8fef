#pragma once

#include "TraceView.h"

#include "toolkit/Bitmap.h"

#include <cstdint>

// What the trace view and the intensity readout make of a colour: the value
// of the chosen channel, and the trace-view row at which a value is drawn.
namespace linesignal {

// The signal a curve or the intensity readout shows, chosen with the four
// channel radio buttons.
enum class SignalChannel { luminance, red, green, blue };

// The luminance weights as whole numbers of 2^-56: each of the doubles
// nearest to 0.30, 0.59 and 0.11 is such a number exactly (0.11 is the
// smallest, with 2^-56 its last bit), so the weighted sum of three channels
// 0..255 is a whole number of steps below 2^64, counted without rounding.
inline constexpr std::uint64_t kLuminanceRedSteps = static_cast<std::uint64_t>(0.30 * 0x1p56);
inline constexpr std::uint64_t kLuminanceGreenSteps = static_cast<std::uint64_t>(0.59 * 0x1p56);
inline constexpr std::uint64_t kLuminanceBlueSteps = static_cast<std::uint64_t>(0.11 * 0x1p56);

// 0.30 R + 0.59 G + 0.11 B with each channel 0..255, truncated toward zero.
//
// The weights are the doubles nearest to 0.30, 0.59 and 0.11, which add up
// to slightly less than 1; their exact sum, as extended precision forms it,
// is what is truncated, so a neutral grey of level v yields v - 1. Counted in
// 2^-56 steps it is exact in 64-bit integers, and inline: it is the inner loop
// of every measurement of a picture's luminance.
constexpr int Luminance(int red, int green, int blue)
{
    const std::uint64_t steps = kLuminanceRedSteps * static_cast<std::uint64_t>(red) +
                                kLuminanceGreenSteps * static_cast<std::uint64_t>(green) +
                                kLuminanceBlueSteps * static_cast<std::uint64_t>(blue);
    return static_cast<int>(steps >> 56);
}

// The value of one channel of a colour (each channel 0..255).
int channelValue(SignalChannel channel, toolkit::TColor colour);

// The trace-view row of a value 0..255: 112 - 5 - 0.4 v truncated toward
// zero, taken exactly, that is 107 - ceil(2v / 5). 0 lies on row 107, 255 on
// row 5.
constexpr int levelOf(int value) { return kTraceHeight - 5 - (2 * value + 4) / 5; }

}  // namespace linesignal
