#pragma once

#include "toolkit/Bitmap.h"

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

    // EmphasisKernel[dx + 1][dy + 1]: 0 in the corners, -k on the sides,
    // 4k + 1 in the centre.
    using Kernel = std::array<std::array<float, 3>, 3>;
    const Kernel& kernel() const { return kernel_; }

    toolkit::TColor pixelAt(const toolkit::Bitmap& source, int x, int y) const;
    void computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const;

private:
    Kernel kernel_{};
};

}  // namespace processing
