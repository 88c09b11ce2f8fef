// The row kernels on AVX-512, sixteen pixels at once; this file alone is
// compiled for AVX-512 F, BW, VL and VBMI, and its kernels run only where the
// processor has all four. The weighted sums are fused multiply-adds as on
// AVX2.
#include "RowKernelTemplates.h"

#include <immintrin.h>

namespace processing::kernels::avx512 {
namespace {

using V = Vectors<64>;
static_assert(V::kPixels == lanesOf(InstructionSet::Avx512));

struct AddProduct {
    V::Floats operator()(V::Floats sum, V::Floats values, V::Floats weight) const
    {
        return _mm512_fmadd_ps(values, weight, sum);
    }
};

// What the channels' arithmetic takes from AVX-512 BW; the interleaving and
// the pack work within each 16-byte quarter, so that one undoes the other.
struct Simd {
    using Vector = __m512i;
    static Vector lessSaturated(Vector a, Vector b) { return _mm512_subs_epu8(a, b); }
    static Vector interleavedLow(Vector a, Vector b) { return _mm512_unpacklo_epi8(a, b); }
    static Vector interleavedHigh(Vector a, Vector b) { return _mm512_unpackhi_epi8(a, b); }
    static Vector highProducts(Vector a, Vector b) { return _mm512_mulhi_epu16(a, b); }
    static Vector packed(Vector low, Vector high) { return _mm512_packus_epi16(low, high); }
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

// The levels of a mask or a stretch are computed, those of any other table
// looked up: every byte of sixteen pixel words at once. One two-table byte
// permute looks up the values below 128 in the first two quarters of the
// table, another the rest in the last two, and the top bit of each value
// chooses between them. The filler byte is looked up too and then set again.
void mapChannelsRow(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count)
{
    if (levels.arithmetic.form != LevelArithmetic::Form::None)
        return mapChannelsByArithmetic<V, Simd>(levels.arithmetic, source, out, count);
    const std::uint8_t* table = levels.levels.data();
    const __m512i quarter0 = _mm512_loadu_si512(table);
    const __m512i quarter1 = _mm512_loadu_si512(table + 64);
    const __m512i quarter2 = _mm512_loadu_si512(table + 128);
    const __m512i quarter3 = _mm512_loadu_si512(table + 192);
    const __m512i filler = _mm512_set1_epi32(kFiller);
    forEachBlock<V::kPixels>(count, [&](int x) __attribute__((always_inline)) {
        const __m512i values = _mm512_loadu_si512(source + x);
        const __m512i lowHalf = _mm512_permutex2var_epi8(quarter0, values, quarter1);
        const __m512i highHalf = _mm512_permutex2var_epi8(quarter2, values, quarter3);
        const __m512i mapped = _mm512_mask_blend_epi8(_mm512_movepi8_mask(values), lowHalf, highHalf);
        _mm512_storeu_si512(out + x, _mm512_or_si512(mapped, filler));
    });
}

}  // namespace processing::kernels::avx512
