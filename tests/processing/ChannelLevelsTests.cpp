// The point operations' kernels on tables of every kind, against the table
// itself: where arithmetic stands in for the look-up it must give every one
// of the 256 levels, and where none does the look-up must.
#include "processing/rules/BrightnessCorrection.h"
#include "processing/rules/BrightnessQuantization.h"
#include "processing/rules/ContrastEnhancement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using processing::kernels::InstructionSet;
using processing::kernels::LevelArithmetic;
using Levels = std::array<std::uint8_t, 256>;
using Form = LevelArithmetic::Form;

template <typename Rule>
Levels levelsBy(Rule rule)
{
    Levels levels{};
    for (int value = 0; value < 256; ++value)
        levels[static_cast<std::size_t>(value)] = static_cast<std::uint8_t>(rule(value));
    return levels;
}

Levels contrastLevels(int start, int end)
{
    return levelsBy([=](int value) { return processing::ContrastEnhancement::stretched(value, start, end); });
}

// Whatever form is found for the levels gives each of them.
void expectArithmeticGivesEveryLevel(const Levels& levels, const std::string& name)
{
    const LevelArithmetic arithmetic = processing::kernels::arithmeticOf(levels);
    if (arithmetic.form == Form::None)
        return;
    for (int value = 0; value < 256; ++value)
        ASSERT_EQ(processing::kernels::levelBy(arithmetic, value), levels[static_cast<std::size_t>(value)])
            << name << ", value " << value;
}

TEST(LevelArithmetic, EveryContrastRangeHasAFormThatGivesEveryLevel)
{
    for (int start = 0; start < 256; ++start)
        for (int end = start + 1; end < 256; ++end) {
            const Levels levels = contrastLevels(start, end);
            // 0..255 keeps every value: the full mask.
            ASSERT_EQ(processing::kernels::arithmeticOf(levels).form,
                      start == 0 && end == 255 ? Form::Mask : Form::Stretch)
                << start << ".." << end;
            expectArithmeticGivesEveryLevel(levels, std::to_string(start) + ".." + std::to_string(end));
        }
}

TEST(LevelArithmetic, EveryQuantizationIsItsMaskAndTheIdentityIsTheFullMask)
{
    for (const auto& [levelCount, mask] :
         {std::pair{2, 0x80}, {4, 0xC0}, {8, 0xE0}, {16, 0xF0}, {32, 0xF8}, {64, 0xFC}, {128, 0xFE}, {256, 0xFF}}) {
        const LevelArithmetic arithmetic =
            processing::kernels::arithmeticOf(levelsBy([mask = mask](int value) { return value & mask; }));
        EXPECT_EQ(arithmetic.form, Form::Mask) << levelCount;
        EXPECT_EQ(arithmetic.mask, mask) << levelCount;
    }
    EXPECT_EQ(processing::kernels::arithmeticOf(contrastLevels(0, 255)).form, Form::Mask);
    EXPECT_EQ(processing::kernels::arithmeticOf(levelsBy([](int value) { return value; })).mask, 0xFF);
}

// Stretches no contrast range gives: rises that start above 0 or stop short
// of 255, where nothing saturates the levels past the top.
std::vector<std::pair<std::string, Levels>> stretchesShortOfTheEnds()
{
    return {{"rising to 200", levelsBy([](int value) { return std::min(value, 200); })},
            {"half of 40..240", levelsBy([](int value) { return std::clamp(value - 40, 0, 200) / 2; })}};
}

TEST(LevelArithmetic, RisesShortOfTheEndsAreStretchesToo)
{
    for (const auto& [name, levels] : stretchesShortOfTheEnds()) {
        EXPECT_EQ(processing::kernels::arithmeticOf(levels).form, Form::Stretch) << name;
        expectArithmeticGivesEveryLevel(levels, name);
    }
}

// Tables that come near a mask or a stretch but are neither: a contrast or a
// quantization with one level moved by one, and tables of no form at all.
std::vector<std::pair<std::string, Levels>> tablesOfNoArithmetic()
{
    std::vector<std::pair<std::string, Levels>> tables;
    for (const auto& [start, end] : {std::pair{30, 200}, {0, 255}, {1, 255}, {100, 150}, {0, 1}})
        for (const int moved : {0, 1, start, start + 1, (start + end) / 2, end - 1, end, 254, 255})
            for (const int step : {-1, 1}) {
                Levels levels = contrastLevels(start, end);
                auto& level = levels[static_cast<std::size_t>(moved)];
                if ((step < 0 && level == 0) || (step > 0 && level == 255))
                    continue;
                level = static_cast<std::uint8_t>(level + step);
                tables.emplace_back("contrast " + std::to_string(start) + ".." + std::to_string(end) + ", level of " +
                                        std::to_string(moved) + " moved by " + std::to_string(step),
                                    levels);
            }
    for (const int moved : {0, 15, 16, 128, 255}) {
        Levels levels = levelsBy([](int value) { return value & 0xF0; });
        levels[static_cast<std::size_t>(moved)] ^= 1;
        tables.emplace_back("16 levels, level of " + std::to_string(moved) + " moved", levels);
    }
    tables.emplace_back("gamma 0.37", processing::BrightnessCorrection(37).levels());
    tables.emplace_back("gamma 2.5", processing::BrightnessCorrection(250).levels());
    tables.emplace_back("falling", levelsBy([](int value) { return 255 - value; }));
    // A rise whose first level is above the offset's reach.
    tables.emplace_back("from 100 by a third", levelsBy([](int value) { return 100 + value / 3; }));
    tables.emplace_back("every level 7", levelsBy([](int) { return 7; }));
    std::mt19937 random(3);
    tables.emplace_back("random", levelsBy([&](int) { return static_cast<int>(random() & 0xFF); }));
    return tables;
}

TEST(LevelArithmetic, ATableNearAMaskOrAStretchIsNeitherUnlessItGivesEveryLevel)
{
    for (const auto& [name, levels] : tablesOfNoArithmetic())
        expectArithmeticGivesEveryLevel(levels, name);
    EXPECT_EQ(processing::kernels::arithmeticOf(processing::BrightnessCorrection(37).levels()).form, Form::None);
    EXPECT_EQ(processing::kernels::arithmeticOf(levelsBy([](int value) { return 255 - value; })).form, Form::None);
}

// Words in which each byte, the filler byte too, takes every value: the
// pixels of the bitmaps have an opaque filler byte, the kernels must not
// depend on it.
std::vector<std::uint32_t> wordsOfEveryByte(int count)
{
    std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint32_t>(i);
        words[static_cast<std::size_t>(i)] = (value & 0xFF) | ((value * 7 + 3) & 0xFF) << 8 |
                                             ((255 - value) & 0xFF) << 16 | ((value * 13 + 1) & 0xFF) << 24;
    }
    return words;
}

constexpr std::uint32_t kUntouched = 0x12345678;

// Every kernel this processor runs, over counts from its lanes up to past
// 256 that leave every remainder of its lanes, writes each channel's level
// and the opaque filler byte, and nothing past the count.
void expectEveryKernelLooksUp(const Levels& levels, const std::string& name)
{
    const processing::kernels::ChannelLevels prepared = processing::kernels::channelLevelsOf(levels);
    const std::vector<std::uint32_t> source = wordsOfEveryByte(300);
    const auto level = [&](std::uint32_t word, int shift) {
        return std::uint32_t{levels[(word >> shift) & 0xFF]} << shift;
    };
    for (const InstructionSet set : processing::kernels::kInstructionSets) {
        if (!processing::kernels::runsOn(set))
            continue;
        for (int count = processing::kernels::lanesOf(set); count <= 300; count += count < 40 ? 1 : 37) {
            std::vector<std::uint32_t> out(source.size() + 1, kUntouched);
            processing::kernels::mapChannelsRow(set, prepared, source.data(), out.data(), count);
            for (int i = 0; i < count; ++i) {
                const std::uint32_t word = source[static_cast<std::size_t>(i)];
                ASSERT_EQ(out[static_cast<std::size_t>(i)],
                          level(word, 0) | level(word, 8) | level(word, 16) | 0xFF000000u)
                    << name << ", " << processing::kernels::nameOf(set) << ", count " << count << ", at " << i;
            }
            ASSERT_EQ(out[static_cast<std::size_t>(count)], kUntouched)
                << name << ", " << processing::kernels::nameOf(set) << ", count " << count;
        }
    }
}

TEST(PointKernels, EveryKernelLooksUpTablesOfEveryKindAsTheTableSays)
{
    for (const auto& [name, levels] : tablesOfNoArithmetic())
        expectEveryKernelLooksUp(levels, name);
    for (const auto& [start, end] : {std::pair{30, 200}, {1, 255}, {0, 1}, {254, 255}, {17, 211}, {3, 254}})
        expectEveryKernelLooksUp(contrastLevels(start, end),
                                 "contrast " + std::to_string(start) + ".." + std::to_string(end));
    for (const auto& [name, levels] : stretchesShortOfTheEnds())
        expectEveryKernelLooksUp(levels, name);
    for (const int mask : {0x00, 0x80, 0xF0, 0xFE, 0xFF})
        expectEveryKernelLooksUp(levelsBy([mask](int value) { return value & mask; }), "mask " + std::to_string(mask));
}

// What the comparison prints beside each figure: the way the kernel took.
TEST(PointKernels, EachSetNamesTheWayItMapsEachKindOfTable)
{
    const processing::BrightnessCorrection gamma(37);
    const processing::ContrastEnhancement contrast(20, 220);
    const processing::BrightnessQuantization quantization(16);
    const std::array<std::pair<InstructionSet, const char*>, 3> lookUps{{{InstructionSet::Sse2, "word look-up"},
                                                                         {InstructionSet::Avx2, "vpshufb look-up"},
                                                                         {InstructionSet::Avx512, "vpermi2b look-up"}}};
    for (const auto& [set, lookUp] : lookUps) {
        EXPECT_STREQ(gamma.methodWith(set), lookUp);
        EXPECT_STREQ(contrast.methodWith(set), "stretch");
        EXPECT_STREQ(quantization.methodWith(set), "mask");
    }
}

}  // namespace
