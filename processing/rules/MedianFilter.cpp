#include "MedianFilter.h"

#include "PixelOperation.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace processing {
namespace {

// One channel of one pixel: a plain integer.
int lower(int a, int b) { return a < b ? a : b; }
int upper(int a, int b) { return a < b ? b : a; }

// Puts the smaller of the two into a and the larger into b.
template <typename Samples>
void orderPair(Samples& a, Samples& b)
{
    const Samples smaller = lower(a, b);
    b = upper(a, b);
    a = smaller;
}

// The median of Count samples, Count odd, by forgetful selection. Of 2m - 1
// samples, any m + 1 hold a smallest one that has at least m samples above it
// and a largest one that has at least m below it, so neither can be the
// median, and dropping both leaves 2m - 3 samples with the same median.
// Repeating that, feeding in one new sample per round, ends with three
// samples whose middle one is the median. The steps never depend on the
// values, and with Count fixed the compiler keeps the samples in registers.
// The samples are reordered.
template <int Count, typename Samples>
Samples medianOf(Samples* samples)
{
    if constexpr (Count == 1) {
        return samples[0];
    } else {
        constexpr int firstHeld = (Count + 1) / 2 + 1;
#pragma GCC unroll 16
        for (int round = 0; round < Count - firstHeld; ++round) {
            Samples* held = samples + round;
            const int heldCount = firstHeld - round;
            Samples& smallest = held[0];
            Samples& largest = held[heldCount - 1];
#pragma GCC unroll 16
            for (int i = 1; i < heldCount; ++i)
                orderPair(smallest, held[i]);
#pragma GCC unroll 16
            for (int i = 1; i < heldCount - 1; ++i)
                orderPair(held[i], largest);
            largest = samples[firstHeld + round];
        }
        Samples* last = samples + (Count - firstHeld);
        orderPair(last[0], last[1]);
        return upper(last[0], lower(last[1], last[2]));
    }
}

// The selection for each window size 1..9, of 2N - 1 samples.
template <typename Samples, std::size_t... Sizes>
constexpr auto medianSelections(std::index_sequence<Sizes...>)
{
    return std::array{&medianOf<2 * static_cast<int>(Sizes + 1) - 1, Samples>...};
}

template <typename Samples>
auto medianSelectionFor(int windowSize)
{
    static constexpr auto selections =
        medianSelections<Samples>(std::make_index_sequence<MedianFilter::kLargestWindow>{});
    return selections[static_cast<std::size_t>(windowSize - 1)];
}

}  // namespace

// The row kernels and the row loop serve every arm length.
static_assert((MedianFilter::kLargestWindow - 1) / 2 <= kernels::kLongestArm);
static_assert(kernels::kLongestArm <= kLongestReach);

MedianFilter::MedianFilter(int windowSize)
    : windowSize_(std::clamp(windowSize, 1, kLargestWindow)), armLength_((windowSize_ - 1) / 2)
{
    const int middle = windowSize_ / 2 + 1;
    for (int i = 1; i <= windowSize_; ++i) {
        mask_[static_cast<std::size_t>(middle)][static_cast<std::size_t>(i)] = 1;
        mask_[static_cast<std::size_t>(i)][static_cast<std::size_t>(middle)] = 1;
    }
    gatherWindowPositions();
}

void MedianFilter::gatherWindowPositions()
{
    const int middle = windowSize_ / 2 + 1;
    for (int column = 1; column <= windowSize_; ++column)
        for (int row = 1; row <= windowSize_; ++row)
            if (mask_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] > 0)
                windowPositions_[static_cast<std::size_t>(sampleCount_++)] = {column - middle, row - middle};
}

toolkit::TColor MedianFilter::pixelAt(const toolkit::Bitmap& source, int x, int y) const
{
    // The weights are 0 or 1, so every sample is the channel value itself.
    std::array<int, kMostSamples> red{}, green{}, blue{};
    for (int sample = 0; sample < sampleCount_; ++sample) {
        const Offset& at = windowPositions_[static_cast<std::size_t>(sample)];
        const toolkit::TColor colour = source.pixel(x + at.dx, y + at.dy);
        red[static_cast<std::size_t>(sample)] = toolkit::redOf(colour);
        green[static_cast<std::size_t>(sample)] = toolkit::greenOf(colour);
        blue[static_cast<std::size_t>(sample)] = toolkit::blueOf(colour);
    }
    const auto median = medianSelectionFor<int>(windowSize_);
    return toolkit::rgb(median(red.data()), median(green.data()), median(blue.data()));
}

void MedianFilter::computeRow(const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) const
{
    computeRowWith(kernels::fastestInstructionSet(), source, target, y, from, to);
}

void MedianFilter::computeRowWith(kernels::InstructionSet set, const toolkit::Bitmap& source, toolkit::Bitmap& target,
                                  int y, int from, int to) const
{
    computeRowByKernel(source, target, y, from, to, armLength_, kernels::lanesOf(set),
                       [&](const std::uint32_t* const* rows, std::uint32_t* out, int count) {
                           kernels::crossMedianRow(set, armLength_, rows, out, count);
                       });
}

}  // namespace processing
