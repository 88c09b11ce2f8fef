#include "EdgeEmphasis.h"

#include "PixelOperation.h"

#include <cstdint>
#include <iterator>

namespace processing {
namespace {

// The kernel in its order, dx outer and dy inner. The corners weigh 0, and
// adding nothing leaves the sums as they are, so they are left out.
struct Tap {
    int dx;
    int dy;
};
constexpr Tap kTaps[] = {{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}};
static_assert(std::size(kTaps) == kernels::kTapCount);

// The product of an 8-bit value and a single-precision weight is exact in
// double precision, and so is its sum with a single-precision accumulator
// (all terms are multiples of the smallest weight's last bit and stay below
// 2^13); the only rounding is the one back to single precision. Each step is
// thus one rounding of an exact product-and-sum, which is what a fused
// multiply-add in single precision gives too.

// The three sums of one pixel.
class PixelSums {
public:
    void add(toolkit::TColor colour, float weight)
    {
        addTo(red_, toolkit::redOf(colour), weight);
        addTo(green_, toolkit::greenOf(colour), weight);
        addTo(blue_, toolkit::blueOf(colour), weight);
    }
    toolkit::TColor colours() const { return toolkit::rgb(levelOf(red_), levelOf(green_), levelOf(blue_)); }

private:
    static void addTo(float& sum, int channelValue, float weight)
    {
        sum = static_cast<float>(static_cast<double>(sum) + channelValue * static_cast<double>(weight));
    }
    static int levelOf(float sum)
    {
        if (sum < 0)
            sum = 0;
        if (sum > 255)
            sum = 255;
        return static_cast<int>(sum);
    }

    float red_ = 0;
    float green_ = 0;
    float blue_ = 0;
};

}  // namespace

EdgeEmphasis::EdgeEmphasis(int emphasisPercent)
{
    const float k = static_cast<float>(emphasisPercent * 0.01);
    kernel_[0][1] = -k;
    kernel_[1][0] = -k;
    kernel_[1][1] = 4 * k + 1;
    kernel_[1][2] = -k;
    kernel_[2][1] = -k;
}

toolkit::TColor EdgeEmphasis::pixelAt(const toolkit::Bitmap& source, int x, int y) const
{
    PixelSums sums;
    for (const Tap& tap : kTaps)
        sums.add(source.pixel(x + tap.dx, y + tap.dy), weightOf(tap.dx, tap.dy));
    return sums.colours();
}

void EdgeEmphasis::computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const
{
    computeRowWith(kernels::fastestInstructionSet(), source, target, y, from, to);
}

void EdgeEmphasis::computeRowWith(kernels::InstructionSet set, const toolkit::Bitmap& source, toolkit::Bitmap& target,
                                  int y, int from, int to) const
{
    computeRowByKernel(source, target, y, from, to, 1, kernels::lanesOf(set),
                       [&](const std::uint32_t* const* rows, std::uint32_t* out, int count) {
                           kernels::WeightedTaps taps{};
                           for (std::size_t i = 0; i < std::size(kTaps); ++i) {
                               taps.rows[i] = rows[kTaps[i].dy + 1] + kTaps[i].dx;
                               taps.weights[i] = weightOf(kTaps[i].dx, kTaps[i].dy);
                           }
                           kernels::weightedSumRow(set, taps, out, count);
                       });
}

}  // namespace processing
