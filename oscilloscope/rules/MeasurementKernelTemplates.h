#pragma once

// The measurements' loops written once, as plain loops that the compiler
// vectorizes for the instruction set of the file that includes this; that
// file gives the luminance of a run of words (luminanceRun) itself. So
// everything here has internal linkage, and no loop built for a wider set can
// ever stand in for one built for a narrower set.

#include "MeasurementKernels.h"

#include <algorithm>
#include <array>

namespace oscilloscope::kernels {
namespace {

using line_signal::SignalChannel;

// Defined by the file that includes this, for its instruction set.
void luminanceRun(const std::uint32_t* words, int count, std::uint8_t* values);

// Calls body with the rule that takes a byte channel's value from a word, so
// that each channel has a loop of its own.
template <typename Body>
[[gnu::always_inline]] inline auto withByteChannel(SignalChannel channel, Body body)
{
    switch (channel) {
    case SignalChannel::green: return body([](std::uint32_t word) { return (word >> 8) & 0xFF; });
    case SignalChannel::blue: return body([](std::uint32_t word) { return (word >> 16) & 0xFF; });
    default: return body([](std::uint32_t word) { return word & 0xFF; });
    }
}

// The luminance of a run taken in blocks of this many values on the stack.
constexpr int kLuminanceBlock = 1024;

// Calls work(values, count) for the luminance of each block of the run.
template <typename Work>
void forEachLuminanceBlock(const std::uint32_t* words, int count, Work work)
{
    std::array<std::uint8_t, kLuminanceBlock> values;
    for (int from = 0; from < count; from += kLuminanceBlock) {
        const int length = std::min(count - from, kLuminanceBlock);
        luminanceRun(words + from, length, values.data());
        work(values.data(), from, length);
    }
}

// A run's sums with its values held as Value, the lane each instruction set
// compares and squares fastest: SSE2 compares bytes and multiplies 16-bit
// lanes, AVX2 does both in 32-bit lanes as well.
template <typename Value>
struct SumsOfValues {
    std::uint32_t sum = 0, squares = 0;
    Value minimum = 255, maximum = 0;

    template <typename Element, typename ValueOf>
    [[gnu::always_inline]] void add(const Element* elements, int count, ValueOf valueOf)
    {
        std::uint32_t s = sum, q = squares;
        Value least = minimum, most = maximum;
        for (int x = 0; x < count; ++x) {
            const Value value = static_cast<Value>(valueOf(elements[x]));
            s += value;
            q += static_cast<std::uint16_t>(value * value);
            least = std::min(least, value);
            most = std::max(most, value);
        }
        sum = s, squares = q, minimum = least, maximum = most;
    }

    RunSums run() const
    {
        return {sum, squares, static_cast<std::uint8_t>(minimum), static_cast<std::uint8_t>(maximum)};
    }
};

inline void channelRunFor(SignalChannel channel, const std::uint32_t* words, int count, std::uint8_t* values)
{
    if (channel == SignalChannel::luminance)
        return luminanceRun(words, count, values);
    withByteChannel(channel, [&](auto valueOf) {
        for (int x = 0; x < count; ++x)
            values[x] = static_cast<std::uint8_t>(valueOf(words[x]));
    });
}

template <typename Value>
RunSums runSumsFor(SignalChannel channel, const std::uint32_t* words, int count)
{
    SumsOfValues<Value> sums;
    if (channel == SignalChannel::luminance)
        forEachLuminanceBlock(words, count, [&](const std::uint8_t* values, int, int length) {
            sums.add(values, length, [](std::uint8_t value) { return static_cast<std::uint32_t>(value); });
        });
    else
        withByteChannel(channel, [&](auto valueOf) { sums.add(words, count, valueOf); });
    return sums.run();
}

template <typename Element, typename ValueOf>
[[gnu::always_inline]] inline std::uint32_t sumOfSquaredDifferences(const Element* first, const Element* second,
                                                                    int count, ValueOf valueOf)
{
    std::uint32_t sum = 0;
    for (int x = 0; x < count; ++x) {
        const std::int32_t difference =
            static_cast<std::int32_t>(valueOf(first[x])) - static_cast<std::int32_t>(valueOf(second[x]));
        sum += static_cast<std::uint32_t>(difference * difference);
    }
    return sum;
}

inline std::uint32_t squaredDifferencesFor(SignalChannel channel, const std::uint32_t* first,
                                           const std::uint32_t* second, int count)
{
    if (channel != SignalChannel::luminance)
        return withByteChannel(channel,
                               [&](auto valueOf) { return sumOfSquaredDifferences(first, second, count, valueOf); });
    std::uint32_t sum = 0;
    std::array<std::uint8_t, kLuminanceBlock> secondValues;
    forEachLuminanceBlock(first, count, [&](const std::uint8_t* firstValues, int from, int length) {
        luminanceRun(second + from, length, secondValues.data());
        sum += sumOfSquaredDifferences(firstValues, secondValues.data(), length,
                                       [](std::uint8_t value) { return static_cast<std::uint32_t>(value); });
    });
    return sum;
}

}  // namespace
}  // namespace oscilloscope::kernels
