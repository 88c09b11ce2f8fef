#include "EdgeEmphasis.h"

#include "PixelOperation.h"

#include <cstdint>
#include <cstring>

namespace processing {
namespace {

// The kernel in its order, dx outer and dy inner. The corners weigh 0, and
// adding nothing leaves the sums as they are, so they are left out.
struct Tap {
    int dx;
    int dy;
};
constexpr Tap kTaps[] = {{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}};

// The product of an 8-bit value and a single-precision weight is exact in
// double precision, and so is its sum with a single-precision accumulator
// (all terms are multiples of the smallest weight's last bit and stay below
// 2^13); the only rounding is the one back to single precision.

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

// The same sums for four neighbouring pixels at once, lane by lane.
constexpr int kLanes = 4;
using Words = std::int32_t __attribute__((vector_size(4 * kLanes)));
using Sums = float __attribute__((vector_size(4 * kLanes)));
using WideSums = double __attribute__((vector_size(8 * kLanes)));

class LaneSums {
public:
    void add(Words colours, float weight)
    {
        addTo(red_, colours & 0xFF, weight);
        addTo(green_, (colours >> 8) & 0xFF, weight);
        addTo(blue_, (colours >> 16) & 0xFF, weight);
    }
    Words colours() const { return levelsOf(red_) | levelsOf(green_) << 8 | levelsOf(blue_) << 16; }

private:
    static void addTo(Sums& sums, Words channelValues, float weight)
    {
        const WideSums products = __builtin_convertvector(channelValues, WideSums) * static_cast<double>(weight);
        sums = __builtin_convertvector(__builtin_convertvector(sums, WideSums) + products, Sums);
    }
    static Words levelsOf(Sums sums)
    {
        sums = sums < 0 ? Sums{} : sums;
        sums = sums > 255 ? Sums{255, 255, 255, 255} : sums;
        return __builtin_convertvector(sums, Words);
    }

    Sums red_{};
    Sums green_{};
    Sums blue_{};
};

template <typename Accumulators, typename ColoursAt>
auto emphasised(const EdgeEmphasis::Kernel& kernel, ColoursAt coloursAt)
{
    Accumulators sums;
    for (const Tap& tap : kTaps)
        sums.add(coloursAt(tap.dx, tap.dy),
                 kernel[static_cast<std::size_t>(tap.dx + 1)][static_cast<std::size_t>(tap.dy + 1)]);
    return sums.colours();
}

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
    return emphasised<PixelSums>(kernel_, [&](int dx, int dy) { return source.pixel(x + dx, y + dy); });
}

void EdgeEmphasis::computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from,
                              int to) const
{
    computeRowWithInsidePath<kLanes>(*this, source, target, y, from, to, 1, [&](int x) {
        const Words colours = emphasised<LaneSums>(kernel_, [&](int dx, int dy) {
            Words words;
            std::memcpy(&words, source.scanLine(y + dy) + x + dx, sizeof words);
            return words;
        });
        for (int lane = 0; lane < kLanes; ++lane)
            target.setPixel(x + lane, y, static_cast<toolkit::TColor>(colours[lane]));
    });
}

}  // namespace processing
