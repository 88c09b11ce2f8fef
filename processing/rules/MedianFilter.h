#pragma once

#include "RowKernels.h"

#include "toolkit/bitmap/Bitmap.h"

#include <array>

namespace processing {

// Median filtering with a cross-shaped window: every channel of a pixel
// becomes the median of the source values on the horizontal and the vertical
// bar of N samples centred on it (2N - 1 samples, the centre counted once).
// N is odd, so the count of samples is odd and the median is one of them.
class MedianFilter {
public:
    static constexpr int kLargestWindow = 9;
    static constexpr int kMostSamples = 2 * kLargestWindow - 1;

    // windowSize: N, one of 1, 3, 5, 7, 9 (limited to 1..9).
    explicit MedianFilter(int windowSize);

    toolkit::TColor pixelAt(const toolkit::Bitmap& source, int x, int y) const;
    // The row by the fastest kernels this processor runs.
    void computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const;
    // The row by the kernels of the given instruction set, which the
    // processor must run.
    void computeRowWith(kernels::InstructionSet set, const toolkit::Bitmap& source, toolkit::Bitmap& target, int y,
                        int from, int to) const;

private:
    void gatherWindowPositions();

    // The window positions relative to the pixel, in the order they are
    // gathered: the mask walked column by column, each column top to bottom.
    struct Offset {
        int dx;
        int dy;
    };

    int windowSize_;
    int armLength_;
    // The window mask, weights 0 or 1, cells [1..N][1..N] in use.
    std::array<std::array<int, kLargestWindow + 1>, kLargestWindow + 1> mask_{};
    std::array<Offset, kMostSamples> windowPositions_{};
    int sampleCount_ = 0;
};

}  // namespace processing
