#pragma once

#include "TraceView.h"

#include "toolkit/Bitmap.h"

// What the trace view and the intensity readout make of a colour: the value
// of the chosen channel, and the trace-view row at which a value is drawn.
namespace linesignal {

// The signal a curve or the intensity readout shows, chosen with the four
// channel radio buttons.
enum class SignalChannel { luminance, red, green, blue };

// 0.30 R + 0.59 G + 0.11 B, truncated toward zero.
//
// The weights are the doubles nearest to 0.30, 0.59 and 0.11, which add up
// to slightly less than 1; the sum is formed in extended precision in the
// order (0.30 R + 0.59 G) + 0.11 B, so a neutral grey of level v yields v - 1.
int Luminance(int red, int green, int blue);

// The value of one channel of a colour (each channel 0..255).
int channelValue(SignalChannel channel, toolkit::TColor colour);

// The trace-view row of a value 0..255: 112 - 5 - 0.4 v truncated toward
// zero, taken exactly, that is 107 - ceil(2v / 5). 0 lies on row 107, 255 on
// row 5.
constexpr int levelOf(int value) { return kTraceHeight - 5 - (2 * value + 4) / 5; }

}  // namespace linesignal
