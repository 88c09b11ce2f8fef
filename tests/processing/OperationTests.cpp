// The five operations' per-pixel rules against their tables of telling values,
// and the faster row paths of the operations against those rules.
#include "TestPictures.h"

#include "processing/rules/BrightnessCorrection.h"
#include "processing/rules/BrightnessQuantization.h"
#include "processing/rules/ContrastEnhancement.h"
#include "processing/rules/EdgeEmphasis.h"
#include "processing/rules/MedianFilter.h"
#include "processing/rules/PixelOperation.h"

#include <QSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using processing_tests::grey;
using processing_tests::resultInUniformArea;

// --- Brightness characteristic correction.

constexpr std::array<int, 10> kGammaInputs{1, 2, 16, 32, 64, 128, 192, 254, 255, 0};

struct GammaRow {
    int gammaPercent;
    std::array<int, 10> outputs;
};

class BrightnessCorrectionTable : public testing::TestWithParam<GammaRow> {};

TEST_P(BrightnessCorrectionTable, MapsEveryTellingInput)
{
    const processing::BrightnessCorrection correction(GetParam().gammaPercent);
    for (std::size_t i = 0; i < kGammaInputs.size(); ++i)
        EXPECT_EQ(resultInUniformArea(correction, grey(kGammaInputs[i])), grey(GetParam().outputs[i]))
            << "input " << kGammaInputs[i];
}

INSTANTIATE_TEST_SUITE_P(TellingValues, BrightnessCorrectionTable,
                         testing::Values(GammaRow{1, {241, 242, 248, 249, 251, 253, 254, 254, 255, 0}},
                                         GammaRow{25, {63, 75, 127, 151, 180, 214, 237, 254, 255, 0}},
                                         GammaRow{50, {15, 22, 63, 90, 127, 180, 221, 254, 255, 0}},
                                         GammaRow{100, {1, 2, 16, 32, 64, 128, 192, 254, 255, 0}},
                                         GammaRow{200, {0, 0, 1, 4, 16, 64, 144, 253, 255, 0}},
                                         GammaRow{400, {0, 0, 0, 0, 1, 16, 81, 251, 255, 0}}));

TEST(BrightnessCorrection, GammaOneKeepsEveryValueAndTheTableHoldsExactIntegers)
{
    const auto table = processing::BrightnessCorrection::brightnessTable(100);
    const processing::BrightnessCorrection correction(100);
    for (int value = 0; value < 256; ++value) {
        EXPECT_EQ(table[static_cast<std::size_t>(value)], static_cast<float>(value));
        EXPECT_EQ(correction.levelOf(value), value);
    }
}

TEST(BrightnessCorrection, ExtremeGammasAndChannelsApart)
{
    const processing::BrightnessCorrection lifting(1), pressing(400), halving(50);
    for (int value = 1; value < 256; ++value)
        EXPECT_GE(lifting.levelOf(value), 241);
    for (int value = 0; value <= 63; ++value)
        EXPECT_EQ(pressing.levelOf(value), 0);
    for (int gammaPercent = 1; gammaPercent <= 400; ++gammaPercent) {
        const processing::BrightnessCorrection correction(gammaPercent);
        EXPECT_EQ(correction.levelOf(0), 0);
        EXPECT_EQ(correction.levelOf(255), 255);
    }
    // Pure red stays pure red: each channel is corrected on its own.
    EXPECT_EQ(resultInUniformArea(halving, 0x000000FF), 0x000000FFu);
    EXPECT_EQ(resultInUniformArea(halving, toolkit::rgb(16, 64, 128)), toolkit::rgb(63, 127, 180));
}

// --- Contrast enhancement.

constexpr std::array<int, 11> kContrastInputs{0, 1, 2, 50, 100, 125, 128, 150, 200, 254, 255};

struct ContrastRow {
    int rangeStart;
    int rangeEnd;
    std::array<int, 11> outputs;
};

class ContrastEnhancementTable : public testing::TestWithParam<ContrastRow> {};

TEST_P(ContrastEnhancementTable, MapsEveryTellingInput)
{
    const processing::ContrastEnhancement contrast(GetParam().rangeStart, GetParam().rangeEnd);
    for (std::size_t i = 0; i < kContrastInputs.size(); ++i)
        EXPECT_EQ(resultInUniformArea(contrast, grey(kContrastInputs[i])), grey(GetParam().outputs[i]))
            << "input " << kContrastInputs[i];
}

INSTANTIATE_TEST_SUITE_P(TellingValues, ContrastEnhancementTable,
                         testing::Values(ContrastRow{0, 255, {0, 1, 2, 50, 100, 125, 128, 150, 200, 254, 255}},
                                         ContrastRow{1, 255, {0, 0, 1, 49, 99, 124, 127, 149, 199, 253, 255}},
                                         ContrastRow{50, 200, {0, 0, 0, 0, 85, 127, 132, 170, 255, 255, 255}},
                                         ContrastRow{100, 150, {0, 0, 0, 0, 0, 127, 142, 255, 255, 255, 255}},
                                         ContrastRow{254, 255, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
                                         ContrastRow{0, 1, {0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}}));

TEST(ContrastEnhancement, StretchesChannelsApart)
{
    const processing::ContrastEnhancement contrast(50, 200);
    EXPECT_EQ(resultInUniformArea(contrast, toolkit::rgb(100, 150, 250)), toolkit::rgb(85, 170, 255));
}

// --- Brightness quantization.

struct QuantizationRow {
    int bitsKept;
    int levelCount;
    int levelMask;
};

class BrightnessQuantizationTable : public testing::TestWithParam<QuantizationRow> {};

TEST_P(BrightnessQuantizationTable, CutsEveryValueToTheLowerBoundOfItsBand)
{
    const QuantizationRow row = GetParam();
    EXPECT_EQ(processing::BrightnessQuantization::bitsKept(row.levelCount), row.bitsKept);
    EXPECT_EQ(processing::BrightnessQuantization::levelMask(row.levelCount), row.levelMask);

    // A ramp through every value becomes levelCount flat steps of equal width.
    const processing::BrightnessQuantization quantization(row.levelCount);
    const int bandWidth = 256 / row.levelCount;
    for (int value = 0; value < 256; ++value)
        ASSERT_EQ(resultInUniformArea(quantization, grey(value)), grey(value / bandWidth * bandWidth))
            << "value " << value;
}

INSTANTIATE_TEST_SUITE_P(TellingValues, BrightnessQuantizationTable,
                         testing::Values(QuantizationRow{1, 2, 0x80}, QuantizationRow{2, 4, 0xC0},
                                         QuantizationRow{3, 8, 0xE0}, QuantizationRow{4, 16, 0xF0},
                                         QuantizationRow{5, 32, 0xF8}, QuantizationRow{6, 64, 0xFC},
                                         QuantizationRow{7, 128, 0xFE}, QuantizationRow{8, 256, 0xFF}));

TEST(BrightnessQuantization, TwoLevelsTurnWhiteGreyAndCutChannelsApart)
{
    const processing::BrightnessQuantization twoLevels(2);
    EXPECT_EQ(resultInUniformArea(twoLevels, toolkit::clWhite), grey(128));
    EXPECT_EQ(resultInUniformArea(twoLevels, toolkit::rgb(127, 128, 200)), toolkit::rgb(0, 128, 128));
}

// --- Edge emphasis.

// A vertical edge between two grey levels; returns the last dark and the
// first bright pixel after the operation.
std::pair<toolkit::TColor, toolkit::TColor> acrossVerticalEdge(int emphasisPercent, int dark, int bright)
{
    toolkit::Bitmap picture(20, 20, grey(dark));
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            picture.setPixel(x, y, grey(bright));
    const processing::EdgeEmphasis emphasis(emphasisPercent);
    return {emphasis.pixelAt(picture, 9, 10), emphasis.pixelAt(picture, 10, 10)};
}

struct EdgeRow {
    int emphasisPercent;
    int lastDark;
    int firstBright;
};

class EdgeEmphasisAcrossAnEdge : public testing::TestWithParam<EdgeRow> {};

TEST_P(EdgeEmphasisAcrossAnEdge, DarkensTheDarkSideAndBrightensTheBrightSide)
{
    const auto [lastDark, firstBright] = acrossVerticalEdge(GetParam().emphasisPercent, 100, 200);
    EXPECT_EQ(lastDark, grey(GetParam().lastDark));
    EXPECT_EQ(firstBright, grey(GetParam().firstBright));
}

INSTANTIATE_TEST_SUITE_P(TellingValues, EdgeEmphasisAcrossAnEdge,
                         testing::Values(EdgeRow{50, 50, 250}, EdgeRow{2, 98, 202}, EdgeRow{100, 0, 255}));

TEST(EdgeEmphasis, EachSideNeighbourWeighsMinusKAndTheCornersNothing)
{
    // k = 0.5 keeps every sum exact: a side neighbour of 0 in an area of 100
    // lifts the pixel to 100 + 0.5 * 100.
    const processing::EdgeEmphasis emphasis(50);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            toolkit::Bitmap area(21, 21, grey(100));
            area.setPixel(10 + dx, 10 + dy, grey(0));
            const bool side = dx == 0 || dy == 0;
            EXPECT_EQ(emphasis.pixelAt(area, 10, 10), grey(side ? 150 : 100)) << "neighbour " << dx << "," << dy;
        }
}

struct UniformRow {
    int emphasisPercent;
    int level;
    int result;
};

class EdgeEmphasisInAUniformArea : public testing::TestWithParam<UniformRow> {};

TEST_P(EdgeEmphasisInAUniformArea, KeepsOrLosesOneStepAsTheSingleSumsFall)
{
    const processing::EdgeEmphasis emphasis(GetParam().emphasisPercent);
    EXPECT_EQ(resultInUniformArea(emphasis, grey(GetParam().level)), grey(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(TellingValues, EdgeEmphasisInAUniformArea,
                         testing::Values(UniformRow{80, 100, 99}, UniformRow{80, 255, 254}, UniformRow{1, 5, 4},
                                         UniformRow{1, 100, 100}, UniformRow{2, 141, 140}, UniformRow{2, 0, 0}));

TEST(EdgeEmphasis, SomeCoefficientsKeepEveryUniformLevelAndEightyLosesOneEverywhere)
{
    for (const int emphasisPercent : {5, 50, 100, 150, 200}) {
        const processing::EdgeEmphasis emphasis(emphasisPercent);
        for (int level = 0; level < 256; ++level)
            ASSERT_EQ(resultInUniformArea(emphasis, grey(level)), grey(level))
                << "coefficient " << emphasisPercent << ", level " << level;
    }
    const processing::EdgeEmphasis eighty(80);
    for (int level = 1; level < 256; ++level)
        ASSERT_EQ(resultInUniformArea(eighty, grey(level)), grey(level - 1)) << "level " << level;
}

TEST(EdgeEmphasis, PictureBorderReadsWhiteNeighbours)
{
    const toolkit::Bitmap area(20, 20, grey(100));
    const processing::EdgeEmphasis emphasis(50);
    EXPECT_EQ(emphasis.pixelAt(area, 0, 10), grey(22));
    EXPECT_EQ(emphasis.pixelAt(area, 0, 0), grey(0));
    EXPECT_EQ(emphasis.pixelAt(area, 19, 19), grey(0));
}

// --- Median filtering.

// Of the 2N - 1 samples of window N, N white ones make the median white.
// White on one whole bar but the centre, N - 1 samples, and one more white
// pixel: white where that pixel is the other bar's end, black where it lies
// just past the end or off the cross.
TEST(MedianFilter, TheWindowIsTheCrossOfBothBarsAndNothingElse)
{
    for (const int windowSize : {1, 3, 5, 7, 9}) {
        const int arm = (windowSize - 1) / 2;
        for (const bool horizontalBar : {true, false}) {
            // Positions along the bar and across it, as (x, y) around (10, 10).
            const auto at = [horizontalBar](int along, int across) {
                return horizontalBar ? std::pair{10 + along, 10 + across} : std::pair{10 + across, 10 + along};
            };
            const auto medianWithWhiteAt = [&](std::pair<int, int> extra) {
                toolkit::Bitmap picture(21, 21, toolkit::clBlack);
                for (int d = 1; d <= arm; ++d) {
                    picture.setPixel(at(d, 0).first, at(d, 0).second, toolkit::clWhite);
                    picture.setPixel(at(-d, 0).first, at(-d, 0).second, toolkit::clWhite);
                }
                picture.setPixel(extra.first, extra.second, toolkit::clWhite);
                return processing::MedianFilter(windowSize).pixelAt(picture, 10, 10);
            };
            const std::string where = "window " + std::to_string(windowSize) + (horizontalBar ? ", across" : ", down");
            EXPECT_EQ(medianWithWhiteAt(at(0, arm)), toolkit::clWhite) << where;
            EXPECT_EQ(medianWithWhiteAt(at(0, -arm)), toolkit::clWhite) << where;
            EXPECT_EQ(medianWithWhiteAt(at(0, arm + 1)), toolkit::clBlack) << where;
            EXPECT_EQ(medianWithWhiteAt(at(1, 1)), toolkit::clBlack) << where;
        }
    }
}

// A picture whose pixel values are known along the cross around (10, 10).
toolkit::Bitmap crossAround(const std::vector<toolkit::TColor>& horizontal,
                            const std::vector<toolkit::TColor>& vertical)
{
    toolkit::Bitmap picture(21, 21, grey(7));
    const int arm = static_cast<int>(horizontal.size()) / 2;
    for (int d = -arm; d <= arm; ++d) {
        picture.setPixel(10 + d, 10, horizontal[static_cast<std::size_t>(d + arm)]);
        picture.setPixel(10, 10 + d, vertical[static_cast<std::size_t>(d + arm)]);
    }
    return picture;
}

TEST(MedianFilter, ChoosesTheTrueMedianOfEachChannel)
{
    // Window 5: nine samples; the centre (shared) is the horizontal middle.
    const toolkit::Bitmap picture = crossAround({toolkit::rgb(9, 1, 200), toolkit::rgb(8, 2, 0), toolkit::rgb(5, 3, 50),
                                                 toolkit::rgb(1, 4, 60), toolkit::rgb(2, 5, 70)},
                                                {toolkit::rgb(3, 6, 10), toolkit::rgb(4, 7, 20), toolkit::rgb(5, 3, 50),
                                                 toolkit::rgb(6, 8, 30), toolkit::rgb(7, 9, 40)});
    // Red 1..9 -> 5; green 1..9 -> 5; blue {0,10,20,30,40,50,60,70,200} -> 40.
    EXPECT_EQ(processing::MedianFilter(5).pixelAt(picture, 10, 10), toolkit::rgb(5, 5, 40));
    // Window 3: (x-1, y), (x, y-1), (x, y), (x, y+1), (x+1, y).
    // Red {8,4,5,6,1} -> 5; green {2,7,3,8,4} -> 4; blue {0,20,50,30,60} -> 30.
    EXPECT_EQ(processing::MedianFilter(3).pixelAt(picture, 10, 10), toolkit::rgb(5, 4, 30));
}

TEST(MedianFilter, RemovesAnImpulseAndKeepsUniformAreas)
{
    toolkit::Bitmap picture(21, 21, grey(90));
    picture.setPixel(10, 10, toolkit::clWhite);
    for (const int windowSize : {3, 5, 7, 9}) {
        const processing::MedianFilter filter(windowSize);
        EXPECT_EQ(filter.pixelAt(picture, 10, 10), grey(90)) << windowSize;
        EXPECT_EQ(filter.pixelAt(picture, 5, 5), grey(90)) << windowSize;
    }
    EXPECT_EQ(processing::MedianFilter(1).pixelAt(picture, 10, 10), toolkit::clWhite);
}

TEST(MedianFilter, WindowOutsideThePictureGathersWhite)
{
    // At the corner, window 5 has four white samples of nine; a fifth white
    // sample inside makes white the median.
    toolkit::Bitmap picture(10, 10, toolkit::clBlack);
    EXPECT_EQ(processing::MedianFilter(5).pixelAt(picture, 0, 0), toolkit::clBlack);
    picture.setPixel(1, 0, toolkit::clWhite);
    EXPECT_EQ(processing::MedianFilter(5).pixelAt(picture, 0, 0), toolkit::clWhite);
}

// --- The fast paths.

// An operation's two ways of computing a row: a faster path, taken wherever
// the reads lie inside the picture, and the plain per-pixel rule, which is the
// truth. The path may need an instruction set this processor lacks.
struct RowPaths {
    std::string name;
    processing::RowOperation fast;
    processing::RowOperation perPixel;
    processing::kernels::InstructionSet needs = processing::kernels::InstructionSet::Sse2;
};

void PrintTo(const RowPaths& paths, std::ostream* out) { *out << paths.name; }

template <typename Operation>
processing::RowOperation perPixelRowsOf(const Operation& operation)
{
    return [operation](const toolkit::Bitmap& source, toolkit::Bitmap& target, int y, int from, int to) {
        for (int x = from; x < to; ++x)
            target.setPixel(x, y, operation.pixelAt(source, x, y));
    };
}

template <typename Operation>
RowPaths rowPaths(std::string name, const Operation& operation)
{
    return {std::move(name), processing::rowsOf(operation), perPixelRowsOf(operation)};
}

// Every instruction set the kernels are built for, named as a test may be.
using processing::kernels::InstructionSet;
constexpr std::array<std::pair<InstructionSet, const char*>, 3> kSetNames{
    {{InstructionSet::Sse2, "Sse2"}, {InstructionSet::Avx2, "Avx2"}, {InstructionSet::Avx512, "Avx512"}}};
static_assert(kSetNames.size() == processing::kernels::kInstructionSets.size());

// The operations by the kernels of each instruction set, whichever this
// processor would pick itself.
template <typename Operation>
void addRowPathsPerInstructionSet(std::vector<RowPaths>& paths, const std::string& name, const Operation& operation)
{
    for (const auto& [set, setName] : kSetNames)
        paths.push_back({name + setName,
                         // A structured binding is captured by copying it: clang before 16 cannot capture one.
                         [operation, instructionSet = set](const toolkit::Bitmap& source, toolkit::Bitmap& target,
                                                           int y, int from, int to) {
                             operation.computeRowWith(instructionSet, source, target, y, from, to);
                         },
                         perPixelRowsOf(operation), set});
}

std::vector<RowPaths> windowedOperations()
{
    std::vector<RowPaths> operations;
    for (const int emphasisPercent : {2, 77, 80, 200})
        addRowPathsPerInstructionSet(operations, "Edge" + std::to_string(emphasisPercent),
                                     processing::EdgeEmphasis(emphasisPercent));
    for (const int windowSize : {1, 3, 5, 7, 9})
        addRowPathsPerInstructionSet(operations, "Median" + std::to_string(windowSize),
                                     processing::MedianFilter(windowSize));
    return operations;
}

std::vector<RowPaths> pointOperations()
{
    std::vector<RowPaths> operations{rowPaths("Gamma37", processing::BrightnessCorrection(37)),
                                     rowPaths("Contrast30To200", processing::ContrastEnhancement(30, 200)),
                                     rowPaths("Quantization4", processing::BrightnessQuantization(4))};
    addRowPathsPerInstructionSet(operations, "Gamma250", processing::BrightnessCorrection(250));
    addRowPathsPerInstructionSet(operations, "Contrast1To255", processing::ContrastEnhancement(1, 255));
    addRowPathsPerInstructionSet(operations, "Quantization8", processing::BrightnessQuantization(8));
    return operations;
}

// Pictures narrower and shorter than every window, pictures just wide enough
// for one run of lanes, widths that leave every remainder of lanes over, and
// rows near the border longer than one patch.
constexpr std::array<QSize, 13> kOddSizes{{{37, 23},
                                           {1, 1},
                                           {2, 3},
                                           {3, 2},
                                           {1, 13},
                                           {13, 1},
                                           {5, 4},
                                           {9, 9},
                                           {10, 11},
                                           {12, 10},
                                           {16, 5},
                                           {19, 17},
                                           {150, 6}}};

class FastPath : public testing::TestWithParam<RowPaths> {};

// Every row from above both pictures to below them computed both ways, over
// elements starting left of the pictures and at every lane alignment of the
// widest window, and ending past the right border or just short of it.
void expectPerPixelResults(const RowPaths& paths, QSize sourceSize, QSize targetSize)
{
    const toolkit::Bitmap source = processing_tests::randomPicture(sourceSize.width(), sourceSize.height(), 7);
    // What the target holds before: anything written outside the elements
    // asked for shows as a difference.
    const toolkit::Bitmap before = processing_tests::randomPicture(targetSize.width(), targetSize.height(), 8);
    const QSize reach = sourceSize.expandedTo(targetSize);
    for (int from = -1; from <= 8; ++from) {
        for (int to = reach.width() - 8; to <= reach.width() + 1; ++to) {
            toolkit::Bitmap fast = before;
            toolkit::Bitmap perPixel = before;
            for (int y = -1; y <= reach.height(); ++y) {
                paths.fast(source, fast, y, from, to);
                paths.perPixel(source, perPixel, y, from, to);
            }
            for (int y = 0; y < targetSize.height(); ++y)
                for (int x = 0; x < targetSize.width(); ++x)
                    ASSERT_EQ(fast.pixel(x, y), perPixel.pixel(x, y))
                        << sourceSize.width() << " x " << sourceSize.height() << " into " << targetSize.width() << " x "
                        << targetSize.height() << ", elements " << from << ".." << to - 1 << ", at " << x << "," << y;
        }
    }
}

TEST_P(FastPath, GivesThePerPixelResultOnOddSizesAndRegionsPastEveryBorder)
{
    if (!processing::kernels::runsOn(GetParam().needs))
        GTEST_SKIP() << "this processor lacks the instruction set";
    for (const QSize size : kOddSizes)
        expectPerPixelResults(GetParam(), size, size);
}

TEST_P(FastPath, GivesThePerPixelResultWhereOnlyOneOfThePicturesReaches)
{
    if (!processing::kernels::runsOn(GetParam().needs))
        GTEST_SKIP() << "this processor lacks the instruction set";
    expectPerPixelResults(GetParam(), {40, 30}, {33, 36});
    expectPerPixelResults(GetParam(), {33, 36}, {40, 30});
}

std::string nameOf(const testing::TestParamInfo<RowPaths>& paths) { return paths.param.name; }

INSTANTIATE_TEST_SUITE_P(Windowed, FastPath, testing::ValuesIn(windowedOperations()), nameOf);
INSTANTIATE_TEST_SUITE_P(Point, FastPath, testing::ValuesIn(pointOperations()), nameOf);

// A picture in whose every row each channel takes every value 0..255, each
// channel in another order, three pixels longer than 256 so that no kernel's
// lanes divide the row.
toolkit::Bitmap everyValueInEveryChannel()
{
    toolkit::Bitmap picture(259, 4);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, toolkit::rgb(x + 64 * y, 3 * x + y + 1, 255 - x + 5 * y));
    return picture;
}

// Every point operation the dialogs can set up, and some of each kind more.
std::vector<std::pair<std::string, processing::ChannelMapping>> pointOperationsOfEveryKind()
{
    std::vector<std::pair<std::string, processing::ChannelMapping>> operations;
    for (const int gammaPercent : {1, 37, 99, 100, 101, 250, 400})
        operations.emplace_back("gamma " + std::to_string(gammaPercent),
                                processing::BrightnessCorrection(gammaPercent));
    for (const auto& [start, end] : {std::pair{0, 255}, {1, 255}, {30, 200}, {100, 150}, {254, 255}, {0, 1}})
        operations.emplace_back("contrast " + std::to_string(start) + ".." + std::to_string(end),
                                processing::ContrastEnhancement(start, end));
    for (int levelCount = 2; levelCount <= 256; levelCount *= 2)
        operations.emplace_back("levels " + std::to_string(levelCount),
                                processing::BrightnessQuantization(levelCount));
    return operations;
}

TEST(PointKernels, EveryKernelThisProcessorRunsMapsEveryValueAsThePlainRule)
{
    const toolkit::Bitmap source = everyValueInEveryChannel();
    for (const auto& [set, setName] : kSetNames) {
        if (!processing::kernels::runsOn(set))
            continue;
        for (const auto& [name, operation] : pointOperationsOfEveryKind()) {
            // Rows begun at several alignments, each run to the end of the row.
            for (const int from : {0, 1, 5}) {
                toolkit::Bitmap target(source.width(), source.height(), toolkit::clBlack);
                for (int y = 0; y < source.height(); ++y)
                    operation.computeRowWith(set, source, target, y, from, source.width());
                for (int y = 0; y < source.height(); ++y)
                    for (int x = 0; x < source.width(); ++x) {
                        ASSERT_EQ(target.pixel(x, y), x < from ? toolkit::clBlack : operation.pixelAt(source, x, y))
                            << setName << ", " << name << ", from " << from << ", at " << x << "," << y;
                        // The word as the bitmap holds it, with its opaque filler byte.
                        ASSERT_EQ(target.scanLine(y)[x] >> 24, 0xFFu) << setName << ", " << name << ", at " << x;
                    }
            }
        }
    }
}

// The sets this processor has, as the system reports them, not as the
// kernels' dispatch finds them.
std::string cpuFlags()
{
    std::ifstream cpuInfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuInfo, line))
        if (line.rfind("flags", 0) == 0)
            return line + " ";
    return {};
}

bool hasFlags(const std::string& flags, std::initializer_list<const char*> wanted)
{
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const char* flag) { return flags.find(std::string(" ") + flag + " ") != std::string::npos; });
}

TEST(KernelDispatch, RunsEverySetTheProcessorHasAndTakesTheWidest)
{
    const std::string flags = cpuFlags();
    if (flags.empty())
        GTEST_SKIP() << "no /proc/cpuinfo";
    const bool avx2 = hasFlags(flags, {"avx2", "fma"});
    const bool avx512 = avx2 && hasFlags(flags, {"avx512f", "avx512bw", "avx512vl", "avx512vbmi"});
    EXPECT_TRUE(processing::kernels::runsOn(InstructionSet::Sse2));
    EXPECT_EQ(processing::kernels::runsOn(InstructionSet::Avx2), avx2);
    EXPECT_EQ(processing::kernels::runsOn(InstructionSet::Avx512), avx512);
    EXPECT_EQ(processing::kernels::fastestInstructionSet(),
              avx512 ? InstructionSet::Avx512 : avx2 ? InstructionSet::Avx2 : InstructionSet::Sse2);
}

}  // namespace
