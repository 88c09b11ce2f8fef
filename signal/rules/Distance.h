#pragma once

#include <cstdint>

// The distance readout's value for the offsets between two pointer presses.
namespace line_signal {

// sqrt(dx^2 + dy^2) truncated toward zero: the sum in 32-bit integers, the
// root in double precision, rounded to single precision before truncation.
int wholePixelDistance(int dx, int dy);

// What the distance readout shows after a press.
struct DistanceReadout {
    bool shown;
    int value;
};

// One press of a two-press measurement, in whichever view it falls, on the
// window's phase and first-point fields: an odd press keeps its point, an
// even one measures the distance from it. The phase is -1 only while the even
// press completes the measurement; the readout shows only then.
DistanceReadout measureStep(std::int32_t& phase, std::int32_t& firstX, std::int32_t& firstY, int x, int y);

}  // namespace line_signal
