#pragma once

// The distance readout's value for the offsets between two pointer presses.
namespace linesignal {

// sqrt(dx^2 + dy^2) truncated toward zero: the sum in 32-bit integers, the
// root in double precision, rounded to single precision before truncation.
int wholePixelDistance(int dx, int dy);

}  // namespace linesignal
