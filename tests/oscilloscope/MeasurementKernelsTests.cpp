// The measurements' loops of every instruction set the processor runs,
// against the rules computed here pixel by pixel: the luminance the way its
// definition reads, in extended precision, and plain integer sums.
#include "oscilloscope/rules/MeasurementKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace oscilloscope::kernels;
using line_signal::SignalChannel;

namespace {

std::vector<InstructionSet> setsThisProcessorRuns()
{
    std::vector<InstructionSet> sets;
    for (const InstructionSet set : {InstructionSet::Sse2, InstructionSet::Avx2})
        if (processing::kernels::runsOn(set))
            sets.push_back(set);
    return sets;
}

int luminanceAsDefined(std::uint32_t word)
{
    static_assert(std::numeric_limits<long double>::digits >= 64, "the definition needs a 64-bit mantissa");
    const long double red = 0.30, green = 0.59, blue = 0.11;
    return static_cast<int>(red * (word & 0xFF) + green * ((word >> 8) & 0xFF) + blue * ((word >> 16) & 0xFF));
}

int valueOf(SignalChannel channel, std::uint32_t word)
{
    switch (channel) {
    case SignalChannel::red: return static_cast<int>(word & 0xFF);
    case SignalChannel::green: return static_cast<int>((word >> 8) & 0xFF);
    case SignalChannel::blue: return static_cast<int>((word >> 16) & 0xFF);
    case SignalChannel::luminance: break;
    }
    return luminanceAsDefined(word);
}

// Random words with rubbish in the top byte; a length no vector divides.
std::vector<std::uint32_t> randomWords(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
    for (std::uint32_t& word : words)
        word = random();
    return words;
}

const SignalChannel kChannels[] = {SignalChannel::luminance, SignalChannel::red, SignalChannel::green,
                                   SignalChannel::blue};

TEST(MeasurementKernels, TakeTheLuminanceOfEveryColourByItsDefinition)
{
    constexpr int kRun = 4093;
    std::vector<std::uint32_t> words(kRun);
    std::vector<std::uint8_t> values(kRun);
    for (const InstructionSet set : setsThisProcessorRuns()) {
        int mismatches = 0;
        for (std::uint32_t first = 0; first < (1u << 24); first += kRun) {
            const int count = static_cast<int>(std::min<std::uint32_t>(kRun, (1u << 24) - first));
            for (int i = 0; i < count; ++i)
                words[static_cast<std::size_t>(i)] = (first + static_cast<std::uint32_t>(i)) | 0xA5000000u;
            kernelsFor(set).channelRun(SignalChannel::luminance, words.data(), count, values.data());
            for (int i = 0; i < count; ++i)
                mismatches +=
                    values[static_cast<std::size_t>(i)] != luminanceAsDefined(words[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(mismatches, 0) << "instruction set " << static_cast<int>(set);
    }
}

TEST(MeasurementKernels, SumAndCompareRunsOfEveryLength)
{
    for (const InstructionSet set : setsThisProcessorRuns())
        for (const int count : {1, 7, 31, 32, 33, 1000, 1024, 1025, 3001})
            for (const SignalChannel channel : kChannels) {
                const std::vector<std::uint32_t> first = randomWords(static_cast<unsigned>(count), count);
                const std::vector<std::uint32_t> second = randomWords(static_cast<unsigned>(count) + 1, count);
                std::uint32_t sum = 0, squares = 0, differences = 0;
                int minimum = 255, maximum = 0;
                std::vector<std::uint8_t> expectedValues, values(static_cast<std::size_t>(count));
                for (int i = 0; i < count; ++i) {
                    const int v = valueOf(channel, first[static_cast<std::size_t>(i)]);
                    const int d = v - valueOf(channel, second[static_cast<std::size_t>(i)]);
                    expectedValues.push_back(static_cast<std::uint8_t>(v));
                    sum += static_cast<std::uint32_t>(v);
                    squares += static_cast<std::uint32_t>(v * v);
                    differences += static_cast<std::uint32_t>(d * d);
                    minimum = std::min(minimum, v);
                    maximum = std::max(maximum, v);
                }
                SCOPED_TRACE(testing::Message() << "set " << static_cast<int>(set) << ", channel "
                                                << static_cast<int>(channel) << ", " << count << " words");
                const RunSums run = kernelsFor(set).runSums(channel, first.data(), count);
                EXPECT_EQ(run.sum, sum);
                EXPECT_EQ(run.squares, squares);
                EXPECT_EQ(run.minimum, minimum);
                EXPECT_EQ(run.maximum, maximum);
                EXPECT_EQ(kernelsFor(set).squaredDifferences(channel, first.data(), second.data(), count), differences);
                kernelsFor(set).channelRun(channel, first.data(), count, values.data());
                EXPECT_EQ(values, expectedValues);
            }
}

}  // namespace
