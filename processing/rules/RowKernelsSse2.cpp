// The row kernels on SSE2, which every x86-64 processor has: four pixels at
// once. SSE2 has no fused multiply-add, so the weighted sums go through double
// precision, where the product and its sum with a single-precision value are
// exact, and are rounded back to single precision after every addition.
// Nor has it a byte shuffle, so the levels of a table that no arithmetic
// gives are looked up by plain loads.
#include "RowKernelTemplates.h"

#include <emmintrin.h>

namespace processing::kernels::sse2 {
namespace {

using V = Vectors<16>;
static_assert(V::kPixels == lanesOf(InstructionSet::Sse2));

struct AddProduct {
    V::Floats operator()(V::Floats sum, V::Floats values, V::Floats weight) const
    {
        const __m128d low = exactlyAdded(sum, values, weight);
        const __m128d high =
            exactlyAdded(_mm_movehl_ps(sum, sum), _mm_movehl_ps(values, values), _mm_movehl_ps(weight, weight));
        return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    }

    // The two lower lanes' sum + value * weight in double precision.
    static __m128d exactlyAdded(__m128 sum, __m128 values, __m128 weight)
    {
        return _mm_add_pd(_mm_cvtps_pd(sum), _mm_mul_pd(_mm_cvtps_pd(values), _mm_cvtps_pd(weight)));
    }
};

// What the channels' arithmetic takes from SSE2.
struct Simd {
    using Vector = __m128i;
    static Vector lessSaturated(Vector a, Vector b) { return _mm_subs_epu8(a, b); }
    static Vector interleavedLow(Vector a, Vector b) { return _mm_unpacklo_epi8(a, b); }
    static Vector interleavedHigh(Vector a, Vector b) { return _mm_unpackhi_epi8(a, b); }
    static Vector highProducts(Vector a, Vector b) { return _mm_mulhi_epu16(a, b); }
    static Vector packed(Vector low, Vector high) { return _mm_packus_epi16(low, high); }
};

}  // namespace

void weightedSumRow(const WeightedTaps& taps, std::uint32_t* out, int count)
{
    weightedSumRowWith<V>(taps, out, count, AddProduct{});
}

void crossMedianRow(int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count)
{
    crossMedianRowFor<V>(arm, rows, out, count);
}

void mapChannelsRow(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count)
{
    if (levels.arithmetic.form != LevelArithmetic::Form::None)
        mapChannelsByArithmetic<V, Simd>(levels.arithmetic, source, out, count);
    else
        lookUpChannelsRow(levels, source, out, count);
}

void lookUpChannelsRow(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count)
{
    // The tables and rows do not overlap, so the loads of many pixels may be
    // issued before their stores.
    const std::uint32_t* __restrict red = levels.placed[0].data();
    const std::uint32_t* __restrict green = levels.placed[1].data();
    const std::uint32_t* __restrict blue = levels.placed[2].data();
    const std::uint32_t* __restrict from = source;
    std::uint32_t* __restrict to = out;
    const auto map = [&](int x) __attribute__((always_inline)) {
        const std::uint32_t word = from[x];
        to[x] = red[word & 0xFF] | green[(word >> 8) & 0xFF] | blue[(word >> 16) & 0xFF];
    };
    constexpr int kUnrolled = 8;
    int x = 0;
    for (; x + kUnrolled <= count; x += kUnrolled)
#pragma GCC unroll 8
        for (int i = x; i < x + kUnrolled; ++i)
            map(i);
    for (; x < count; ++x)
        map(x);
}

}  // namespace processing::kernels::sse2
