// The row kernels on SSE2, which every x86-64 processor has: four pixels at
// once. SSE2 has no fused multiply-add, so the weighted sums go through double
// precision, where the product and its sum with a single-precision value are
// exact, and are rounded back to single precision after every addition.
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

}  // namespace

void weightedSumRow(const WeightedTaps& taps, std::uint32_t* out, int count)
{
    weightedSumRowWith<V>(taps, out, count, AddProduct{});
}

void crossMedianRow(int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count)
{
    crossMedianRowFor<V>(arm, rows, out, count);
}

}  // namespace processing::kernels::sse2
