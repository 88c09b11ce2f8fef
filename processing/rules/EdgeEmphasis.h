#pragma once

#include "RowKernels.h"

#include "toolkit/bitmap/Bitmap.h"

#include <array>

namespace processing {

// Edge emphasis (Laplacian sharpening): every channel becomes
// c + k * (4c - left - right - up - down), limited to 0..255 and truncated,
// with the coefficient k given in hundredths.
//
// The sum is formed as the workbench always formed it: single-precision
// accumulators, the weights of a 3 x 3 kernel visited dx outer and dy inner,
// every product exact and every sum rounded to single precision. Which of two
// neighbouring levels a pixel ends on depends on exactly this order.
class EdgeEmphasis {
public:
    explicit EdgeEmphasis(int emphasisPercent);

    toolkit::TColor pixelAt(const toolkit::Bitmap& source, int x, int y) const;
    // The row by the fastest kernels this processor runs.
    void computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const;
    // The row by the kernels of the given instruction set, which the
    // processor must run.
    void computeRowWith(kernels::InstructionSet set, const toolkit::Bitmap& source, toolkit::Bitmap& target, int y,
                        int from, int to) const;

private:
    float weightOf(int dx, int dy) const
    {
        return kernel_[static_cast<std::size_t>(dx + 1)][static_cast<std::size_t>(dy + 1)];
    }

    // EmphasisKernel[dx + 1][dy + 1]: 0 in the corners, -k on the sides,
    // 4k + 1 in the centre.
    std::array<std::array<float, 3>, 3> kernel_{};
};

}  // namespace processing
