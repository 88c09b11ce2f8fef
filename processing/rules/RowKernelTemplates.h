#pragma once

// The row kernels written once for any vector width. Each file that includes
// this builds them for one instruction set and is compiled for that set, so
// everything here has internal linkage: no function built for a wider set can
// ever stand in for one built for a narrower set. The helpers are forced
// inline, as the samples of a block must stay in registers rather than go
// through memory between functions.

#include "RowKernels.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace processing::kernels {
namespace {

// The vectors of one width: pixel words, their bytes, and one int or float per
// pixel.
template <int VectorBytes>
struct Vectors {
    static constexpr int kPixels = VectorBytes / 4;
    // (A dependent vector size takes the typedef form; GCC drops it from an
    // alias declaration.)
    typedef std::uint8_t Bytes __attribute__((vector_size(VectorBytes)));
    typedef std::uint16_t HalfWords __attribute__((vector_size(VectorBytes)));
    typedef std::int32_t Ints __attribute__((vector_size(VectorBytes)));
    typedef float Floats __attribute__((vector_size(VectorBytes)));
};

template <typename Vector>
[[gnu::always_inline]] inline Vector loadAt(const std::uint32_t* words)
{
    Vector vector;
    std::memcpy(&vector, words, sizeof vector);
    return vector;
}

template <typename To, typename From>
[[gnu::always_inline]] inline To sameBitsAs(From from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

template <typename Vector>
[[gnu::always_inline]] inline void storeAt(std::uint32_t* words, Vector vector)
{
    std::memcpy(words, &vector, sizeof vector);
}

// Every written word carries the opaque filler byte.
constexpr std::int32_t kFiller = static_cast<std::int32_t>(0xFF000000u);

// Calls block(x) for blocks of Pixels elements covering 0..count-1, count >=
// Pixels. The last block is moved back to end with the row, overlapping the
// one before: its pixels are computed twice, from the source alone, so they
// get the same value twice.
template <int Pixels, typename Block>
[[gnu::always_inline]] inline void forEachBlock(int count, Block block)
{
    for (int x = 0; x < count - Pixels; x += Pixels)
        block(x);
    block(count - Pixels);
}

// forEachBlock() with Unrolled blocks a turn of the loop, for the kernels
// whose blocks are few operations each: the loop's own steps and the
// dependence of each load's address on the last turn's count would
// otherwise hold them back.
template <int Pixels, int Unrolled, typename Block>
[[gnu::always_inline]] inline void forEachBlockUnrolled(int count, Block block)
{
    int x = 0;
    for (; count - x >= (Unrolled + 1) * Pixels; x += Unrolled * Pixels)
#pragma GCC unroll 8
        for (int i = 0; i < Unrolled; ++i)
            block(x + i * Pixels);
    forEachBlock<Pixels>(count - x, [&](int rest) __attribute__((always_inline)) { block(x + rest); });
}

// --- Weighted sums.

// The sums limited to 0..255 and truncated toward zero.
template <typename V>
[[gnu::always_inline]] inline typename V::Ints levelsOf(typename V::Floats sums)
{
    sums = sums < 0 ? typename V::Floats{} : sums;
    sums = sums > 255 ? typename V::Floats{} + 255 : sums;
    return __builtin_convertvector(sums, typename V::Ints);
}

// addProduct(sum, values, weight) must give every lane's sum + value * weight
// with the product exact and the sum rounded once to single precision.
template <typename V, typename AddProduct>
void weightedSumRowWith(const WeightedTaps& taps, std::uint32_t* out, int count, AddProduct addProduct)
{
    using Floats = typename V::Floats;
    using Ints = typename V::Ints;
    forEachBlock<V::kPixels>(
        count, [&](int x) __attribute__((always_inline)) {
            Floats red{}, green{}, blue{};
#pragma GCC unroll 5
            for (int tap = 0; tap < kTapCount; ++tap) {
                const Ints words = loadAt<Ints>(taps.rows[tap] + x);
                const Floats weight = Floats{} + taps.weights[tap];  // in every lane
                red = addProduct(red, __builtin_convertvector(words & 0xFF, Floats), weight);
                green = addProduct(green, __builtin_convertvector((words >> 8) & 0xFF, Floats), weight);
                blue = addProduct(blue, __builtin_convertvector((words >> 16) & 0xFF, Floats), weight);
            }
            storeAt(out + x, levelsOf<V>(red) | levelsOf<V>(green) << 8 | levelsOf<V>(blue) << 16 | kFiller);
        });
}

// --- Cross medians.

template <typename Samples>
[[gnu::always_inline]] inline Samples lower(Samples a, Samples b)
{
    return a < b ? a : b;
}
template <typename Samples>
[[gnu::always_inline]] inline Samples upper(Samples a, Samples b)
{
    return a < b ? b : a;
}

// Sorting networks: fixed sequences of compare-exchanges that sort any input
// of their size, so one sequence of byte minimums and maximums sorts every
// channel of every pixel of a vector at once.
struct Exchange {
    int low;
    int high;
};
struct SortingNetwork {
    int size;
    int steps;
    Exchange exchanges[25];
};
// The shortest known networks for 0 to 9 inputs.
// One network a line, as the literature lists them.
// clang-format off
constexpr SortingNetwork kSortingNetworks[] = {
    {0, 0, {}},
    {1, 0, {}},
    {2, 1, {{0, 1}}},
    {3, 3, {{0, 1}, {1, 2}, {0, 1}}},
    {4, 5, {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}}},
    {5, 9, {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3}, {0, 2}, {1, 4}, {1, 3}, {1, 2}}},
    {6, 12, {{1, 2}, {4, 5}, {0, 2}, {3, 5}, {0, 1}, {3, 4}, {2, 5}, {0, 3}, {1, 4}, {2, 4}, {1, 3}, {2, 3}}},
    {7, 16, {{1, 2}, {3, 4}, {5, 6}, {0, 2}, {3, 5}, {4, 6}, {0, 1}, {4, 5}, {2, 6}, {0, 4}, {1, 5}, {0, 3}, {2, 5},
             {1, 3}, {2, 4}, {2, 3}}},
    {8, 19, {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {2, 4},
             {3, 5}, {1, 4}, {3, 6}, {1, 2}, {3, 4}, {5, 6}}},
    {9, 25, {{0, 1}, {3, 4}, {6, 7}, {1, 2}, {4, 5}, {7, 8}, {0, 1}, {3, 4}, {6, 7}, {0, 3}, {3, 6}, {0, 3}, {1, 4},
             {4, 7}, {1, 4}, {2, 5}, {5, 8}, {2, 5}, {1, 3}, {5, 7}, {2, 6}, {4, 6}, {2, 4}, {2, 3}, {5, 6}}},
};
// clang-format on

// A network sorts every input if it sorts every input of zeros and ones.
constexpr bool sortsEveryInput(const SortingNetwork& network)
{
    for (unsigned input = 0; input < (1u << network.size); ++input) {
        bool bits[9] = {};
        for (int i = 0; i < network.size; ++i)
            bits[i] = (input >> i) & 1;
        for (int step = 0; step < network.steps; ++step) {
            const Exchange& exchange = network.exchanges[step];
            const bool low = bits[exchange.low] && bits[exchange.high];
            bits[exchange.high] = bits[exchange.low] || bits[exchange.high];
            bits[exchange.low] = low;
        }
        for (int i = 1; i < network.size; ++i)
            if (bits[i - 1] && !bits[i])
                return false;
    }
    return true;
}

template <std::size_t... Sizes>
constexpr bool allSortEveryInput(std::index_sequence<Sizes...>)
{
    return ((kSortingNetworks[Sizes].size == static_cast<int>(Sizes) && sortsEveryInput(kSortingNetworks[Sizes])) &&
            ...);
}
static_assert(allSortEveryInput(std::make_index_sequence<sizeof kSortingNetworks / sizeof kSortingNetworks[0]>{}));

template <int Size, typename Samples, std::size_t... Steps>
[[gnu::always_inline]] inline void sortBy([[maybe_unused]] Samples* samples, std::index_sequence<Steps...>)
{
    constexpr const SortingNetwork& network = kSortingNetworks[Size];
    (
        [&]() __attribute__((always_inline)) {
            constexpr Exchange exchange = network.exchanges[Steps];
            const Samples smaller = lower(samples[exchange.low], samples[exchange.high]);
            samples[exchange.high] = upper(samples[exchange.low], samples[exchange.high]);
            samples[exchange.low] = smaller;
        }(),
        ...);
}

template <int Size, typename Samples>
[[gnu::always_inline]] inline void sortInPlace(Samples* samples)
{
    sortBy<Size>(samples, std::make_index_sequence<static_cast<std::size_t>(kSortingNetworks[Size].steps)>{});
}

// The vertical bar of the cross with its centre (the column) and the
// horizontal bar without it (the bar) are each sorted; the median of all
// 2 Side - 1 samples is the Side-th smallest. The column's i + 1 smallest and
// the bar's Side - 1 - i smallest are Side samples, so their largest,
// max(column[i], bar[Side - 2 - i]), is at least the Side-th smallest of all;
// and the Side smallest of all are such a choice for some i, or the column's
// Side alone. So the median is the least of these maxima and column[Side - 1].
template <typename V, int Arm>
void crossMedianRowWith(const std::uint32_t* const* rows, std::uint32_t* out, int count)
{
    using Bytes = typename V::Bytes;
    constexpr int kSide = 2 * Arm + 1;
    const std::uint32_t* centreRow = rows[Arm];
    forEachBlock<V::kPixels>(
        count, [&](int x) __attribute__((always_inline)) {
            Bytes column[kSide];
            Bytes bar[kSide];  // kSide - 1 in use
            for (int d = 0; d < kSide; ++d)
                column[d] = loadAt<Bytes>(rows[d] + x);
            for (int d = 0; d < Arm; ++d) {
                bar[d] = loadAt<Bytes>(centreRow + x - Arm + d);
                bar[Arm + d] = loadAt<Bytes>(centreRow + x + 1 + d);
            }
            sortInPlace<kSide>(column);
            sortInPlace<kSide - 1>(bar);
            Bytes median = column[kSide - 1];
            for (int i = 0; i + 1 < kSide; ++i)
                median = lower(median, upper(column[i], bar[kSide - 2 - i]));
            storeAt(out + x, sameBitsAs<typename V::Ints>(median) | kFiller);
        });
}

template <typename V>
void crossMedianRowFor(int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count)
{
    using Kernel = void (*)(const std::uint32_t* const*, std::uint32_t*, int);
    static constexpr Kernel kKernels[kLongestArm + 1] = {&crossMedianRowWith<V, 0>, &crossMedianRowWith<V, 1>,
                                                         &crossMedianRowWith<V, 2>, &crossMedianRowWith<V, 3>,
                                                         &crossMedianRowWith<V, 4>};
    kKernels[arm](rows, out, count);
}

// --- Channel levels by arithmetic.

// Maps `count` pixel words, count >= V::kPixels, by a stretch, every byte of
// a vector at once; the filler byte goes through it too and is set again.
// Simd gives what the vector extensions do not spell on its vectors
// (Simd::Vector) of this width: the saturated difference of bytes, the bytes
// of two vectors' lower or upper halves interleaved, unsigned 16-bit high
// products and the saturating pack of two vectors of 16-bit words into one of
// bytes. A stretch without a shift saves the two shifts of every vector,
// which share their execution ports with the interleaving and the pack.
template <typename V, typename Simd, bool Shifted>
void stretchChannels(const LevelArithmetic& stretch, const std::uint32_t* source, std::uint32_t* out, int count)
{
    using Bytes = typename V::Bytes;
    using HalfWords = typename V::HalfWords;
    using Vector = typename Simd::Vector;
    const typename V::Ints filler = typename V::Ints{} + kFiller;
    const Bytes bottom = Bytes{} + stretch.bottom;
    const Bytes top = Bytes{} + stretch.top;
    const Vector offset = sameBitsAs<Vector>(Bytes{} + stretch.offset);
    const Vector multiplier = sameBitsAs<Vector>(HalfWords{} + stretch.multiplier);
    const int shift = stretch.shift;
    // The levels of half the bytes: each u, under the offset byte, is the
    // high byte of a 16-bit word.
    const auto levelsOf = [&](Vector words) __attribute__((always_inline)) {
        const Vector products = Simd::highProducts(words, multiplier);
        if constexpr (Shifted)
            return sameBitsAs<Vector>(sameBitsAs<HalfWords>(products) >> shift);
        else
            return products;
    };
    forEachBlockUnrolled<V::kPixels, 4>(count, [&](int x) __attribute__((always_inline)) {
        const Vector u =
            Simd::lessSaturated(sameBitsAs<Vector>(lower(loadAt<Bytes>(source + x), top)), sameBitsAs<Vector>(bottom));
        const Vector levels =
            Simd::packed(levelsOf(Simd::interleavedLow(offset, u)), levelsOf(Simd::interleavedHigh(offset, u)));
        storeAt(out + x, sameBitsAs<typename V::Ints>(levels) | filler);
    });
}

// Maps `count` pixel words, count >= V::kPixels, by the levels' arithmetic,
// which must have a form.
template <typename V, typename Simd>
void mapChannelsByArithmetic(const LevelArithmetic& arithmetic, const std::uint32_t* source, std::uint32_t* out,
                             int count)
{
    using Bytes = typename V::Bytes;
    if (arithmetic.form == LevelArithmetic::Form::Stretch) {
        if (arithmetic.shift == 0)
            stretchChannels<V, Simd, false>(arithmetic, source, out, count);
        else
            stretchChannels<V, Simd, true>(arithmetic, source, out, count);
        return;
    }
    const Bytes mask = Bytes{} + arithmetic.mask;
    const typename V::Ints filler = typename V::Ints{} + kFiller;
    forEachBlockUnrolled<V::kPixels, 4>(count, [&](int x) __attribute__((always_inline)) {
        storeAt(out + x, sameBitsAs<typename V::Ints>(loadAt<Bytes>(source + x) & mask) | filler);
    });
}

}  // namespace
}  // namespace processing::kernels
