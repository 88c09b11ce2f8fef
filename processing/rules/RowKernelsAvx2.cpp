// The row kernels on AVX2, eight pixels at once; this file alone is compiled
// for AVX2 and FMA, and its kernels run only where the processor has both.
// A fused multiply-add rounds the exact sum of the product and the
// accumulator once, to single precision: exactly the weighted sums' rule.
#include "RowKernelTemplates.h"

#include <immintrin.h>

namespace processing::kernels::avx2 {
namespace {

using V = Vectors<32>;
static_assert(V::kPixels == lanesOf(InstructionSet::Avx2));

struct AddProduct {
    V::Floats operator()(V::Floats sum, V::Floats values, V::Floats weight) const
    {
        return _mm256_fmadd_ps(values, weight, sum);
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

}  // namespace processing::kernels::avx2
