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

// What the channels' arithmetic takes from AVX2; the interleaving and the
// pack work within each 16-byte half, so that one undoes the other.
struct Simd {
    using Vector = __m256i;
    static Vector lessSaturated(Vector a, Vector b) { return _mm256_subs_epu8(a, b); }
    static Vector interleavedLow(Vector a, Vector b) { return _mm256_unpacklo_epi8(a, b); }
    static Vector interleavedHigh(Vector a, Vector b) { return _mm256_unpackhi_epi8(a, b); }
    static Vector highProducts(Vector a, Vector b) { return _mm256_mulhi_epu16(a, b); }
    static Vector packed(Vector low, Vector high) { return _mm256_packus_epi16(low, high); }
};

// Every byte of eight pixel words looked up in the 256 levels by sixteen
// byte shuffles, each of which looks up one row of sixteen levels by the
// value's low four bits and gives 0 where the index's top bit is set. The
// values below 128 index the first half's rows as they are, the rest with
// their top bit cleared the second half's; each index less 16 for each row,
// saturated, is negative past the value's row, so the XOR of the rows
// looked up (rowDifferences) is the value's own row. A value of one half is
// negative throughout the other half's rows.
void lookUpByShuffles(const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out, int count)
{
    constexpr int kRows = 16;
    constexpr int kHalf = kRows / 2;
    __m256i rows[kRows];
    for (int row = 0; row < kRows; ++row)
        rows[row] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(levels.rowDifferences.data() + 16 * row)));
    const __m256i rowStep = _mm256_set1_epi8(16);
    const __m256i topBit = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i filler = _mm256_set1_epi32(kFiller);
    forEachBlock<V::kPixels>(count, [&](int x) __attribute__((always_inline)) {
        __m256i lowIndex = loadAt<__m256i>(source + x);
        __m256i highIndex = _mm256_xor_si256(lowIndex, topBit);
        __m256i lowLevels = _mm256_shuffle_epi8(rows[0], lowIndex);
        __m256i highLevels = _mm256_shuffle_epi8(rows[kHalf], highIndex);
#pragma GCC unroll 8
        for (int row = 1; row < kHalf; ++row) {
            lowIndex = _mm256_subs_epi8(lowIndex, rowStep);
            highIndex = _mm256_subs_epi8(highIndex, rowStep);
            lowLevels = _mm256_xor_si256(lowLevels, _mm256_shuffle_epi8(rows[row], lowIndex));
            highLevels = _mm256_xor_si256(highLevels, _mm256_shuffle_epi8(rows[kHalf + row], highIndex));
        }
        storeAt(out + x, _mm256_xor_si256(lowLevels, highLevels) | filler);
    });
}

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
        lookUpByShuffles(levels, source, out, count);
}

}  // namespace processing::kernels::avx2
