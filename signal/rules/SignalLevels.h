#pragma once

#include "TraceView.h"

#include "toolkit/bitmap/Bitmap.h"

#include <cstdint>

// What the trace view and the intensity readout make of a colour: the value
// of the chosen channel, and the trace-view row at which a value is drawn.
namespace line_signal {

// The signal a curve or the intensity readout shows, chosen with the four
// channel radio buttons.
enum class SignalChannel { luminance, red, green, blue };

// The luminance weights as whole numbers of 2^-56: each of the doubles
// nearest to 0.30, 0.59 and 0.11 is such a number exactly (0.11 is the
// smallest, with 2^-56 its last bit).
inline constexpr std::int64_t kLuminanceRedSteps = static_cast<std::int64_t>(0.30 * 0x1p56);
inline constexpr std::int64_t kLuminanceGreenSteps = static_cast<std::int64_t>(0.59 * 0x1p56);
inline constexpr std::int64_t kLuminanceBlueSteps = static_cast<std::int64_t>(0.11 * 0x1p56);
// How far each weight misses its decimal, in 2^-56 / 100: 100 x steps less
// the decimal's hundredths x 2^56.
inline constexpr std::int64_t kLuminanceRedShortfall = 100 * kLuminanceRedSteps - 30 * (std::int64_t{1} << 56);
inline constexpr std::int64_t kLuminanceGreenShortfall = 100 * kLuminanceGreenSteps - 59 * (std::int64_t{1} << 56);
inline constexpr std::int64_t kLuminanceBlueShortfall = 100 * kLuminanceBlueSteps - 11 * (std::int64_t{1} << 56);
static_assert(kLuminanceRedShortfall == -80 && kLuminanceGreenShortfall == -224 && kLuminanceBlueShortfall == 4,
              "the rule below is written for these shortfalls");

// 0.30 R + 0.59 G + 0.11 B with each channel 0..255, truncated toward zero.
//
// The weights are the doubles nearest to 0.30, 0.59 and 0.11, which add up
// to slightly less than 1; their exact sum, as extended precision forms it,
// is what is truncated, so a neutral grey of level v yields v - 1.
//
// That sum is (30 R + 59 G + 11 B) / 100 plus (-80 R - 224 G + 4 B) / (100 x
// 2^56) (the shortfalls above), a correction far smaller than 1 / 100: it
// changes the truncated hundredths only where they are whole and the
// correction is negative, that is B < 20 R + 56 G, taking one off.
//
// In small integers alone the rule is inline, and every step fits 16 bits:
// Number may be a 16-bit integer, for loops that take many pixels at once
// (each measurement of a picture's luminance), or int.
template <typename Number>
constexpr Number luminanceOfChannels(Number red, Number green, Number blue)
{
    const Number hundredths = static_cast<Number>(30 * red + 59 * green + 11 * blue);
    const Number whole = static_cast<Number>(hundredths / 100);
    return static_cast<Number>(whole - ((whole * 100 == hundredths) & (blue < 20 * red + 56 * green)));
}

constexpr int Luminance(int red, int green, int blue) { return luminanceOfChannels(red, green, blue); }

// The value of one channel of a colour (each channel 0..255).
int channelValue(SignalChannel channel, toolkit::TColor colour);

// The trace-view row of a value 0..255: 112 - 5 - 0.4 v truncated toward
// zero, taken exactly, that is 107 - ceil(2v / 5). 0 lies on row 107, 255 on
// row 5.
constexpr int levelOf(int value) { return kTraceHeight - 5 - (2 * value + 4) / 5; }

}  // namespace line_signal
