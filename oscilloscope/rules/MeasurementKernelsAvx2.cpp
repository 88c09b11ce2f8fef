// The measurements' loops on AVX2; this file alone is compiled for AVX2, and
// its loops run only where the processor has it.
#include "MeasurementKernelTemplates.h"

#include <immintrin.h>

namespace oscilloscope::kernels {
namespace {

// The luminance rule (see line_signal::luminanceOfChannels) of eight words at
// once, one in each 32-bit lane: the two weighted sums of the bytes red,
// green, blue, filler by multiply-adds, the hundredths' whole part as the
// product with 5243 / 2^19 (exact below 43 699), less one where the
// hundredths are whole and blue < 20 red + 56 green.
__m256i luminanceOfEight(__m256i words)
{
    const __m256i hundredthsWeights = _mm256_set1_epi32(0x000B3B1E);  // 30, 59, 11, 0
    const __m256i correctionWeights = _mm256_set1_epi32(0x00FF3814);  // 20, 56, -1, 0
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i hundredths = _mm256_madd_epi16(_mm256_maddubs_epi16(words, hundredthsWeights), ones);
    const __m256i correction = _mm256_madd_epi16(_mm256_maddubs_epi16(words, correctionWeights), ones);
    // The hundredths fill the low 16 bits of each lane, so 16-bit products
    // serve; the high halves stay 0.
    const __m256i whole = _mm256_srli_epi32(_mm256_mulhi_epu16(hundredths, _mm256_set1_epi32(5243)), 3);
    const __m256i wholeExactly = _mm256_cmpeq_epi32(_mm256_mullo_epi16(whole, _mm256_set1_epi32(100)), hundredths);
    const __m256i blueBelow = _mm256_cmpgt_epi32(correction, _mm256_setzero_si256());
    return _mm256_add_epi32(whole, _mm256_and_si256(wholeExactly, blueBelow));  // a true mask is -1
}

void luminanceRun(const std::uint32_t* words, int count, std::uint8_t* values)
{
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        __m256i lanes[4];
        for (int i = 0; i < 4; ++i)
            lanes[i] = luminanceOfEight(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + x + 8 * static_cast<ptrdiff_t>(i))));
        // Packing works within each 128-bit half; the permutation puts the
        // 32 values back in order.
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packus_epi32(lanes[0], lanes[1]), _mm256_packus_epi32(lanes[2], lanes[3]));
        const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + x), ordered);
    }
    for (; x < count; ++x)
        values[x] = static_cast<std::uint8_t>(line_signal::Luminance(static_cast<int>(words[x] & 0xFF),
                                                                     static_cast<int>((words[x] >> 8) & 0xFF),
                                                                     static_cast<int>((words[x] >> 16) & 0xFF)));
}

}  // namespace

namespace avx2 {

const Kernels kKernels{&channelRunFor, &runSumsFor<std::uint32_t>, &squaredDifferencesFor};

}  // namespace avx2
}  // namespace oscilloscope::kernels
