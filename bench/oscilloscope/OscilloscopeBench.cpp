// The oscilloscope's rules at the window's pace: the whole television line is
// rebuilt for every new row at the drawing's own sample rate, within a small
// part of a 16 ms frame; the measurements of a 720 x 576 picture follow a
// click, the profile follows the selected row.
#include "CameraPicture.h"

#include "oscilloscope/rules/Measurements.h"
#include "oscilloscope/rules/TelevisionLine.h"

#include <benchmark/benchmark.h>

namespace {

using oscilloscope_bench::CameraPicture;

const CameraPicture& picture()
{
    static const CameraPicture camera;
    return camera;
}

oscilloscope::PixelView view()
{
    return {picture().words.data(), CameraPicture::kWidth, CameraPicture::kHeight, CameraPicture::kWidth};
}

std::vector<toolkit::TColor> row()
{
    const auto first = picture().words.begin() + 300 * CameraPicture::kWidth;
    return {first, first + CameraPicture::kWidth};
}

// Args: the line standard, the content, and the sample rate in MHz: 13.5 is
// the file's, 54 the oscilloscope window's drawing, 250 a drawing finer than
// any screen shows.
void WholeTelevisionLine(benchmark::State& state)
{
    const auto standard = static_cast<oscilloscope::LineStandard>(state.range(0));
    const auto content = static_cast<oscilloscope::LineContent>(state.range(1));
    const double samplesPerSecond = static_cast<double>(state.range(2)) * 1e5;
    const std::vector<toolkit::TColor> colours = row();
    for (auto _ : state)
        benchmark::DoNotOptimize(oscilloscope::televisionLine(standard, content, colours, 1, samplesPerSecond));
}
BENCHMARK(WholeTelevisionLine)
    ->ArgsProduct({{0, 1}, {0, 1}, {135, 540, 2500}})
    ->ArgNames({"standard", "composite", "rate_in_100kHz"})
    ->Unit(benchmark::kMicrosecond);

void WholeTelevisionLineFile(benchmark::State& state)
{
    const std::vector<toolkit::TColor> colours = row();
    for (auto _ : state)
        benchmark::DoNotOptimize(oscilloscope::televisionLineFile(oscilloscope::LineStandard::lines625,
                                                                  oscilloscope::LineContent::composite, colours, 1));
}
BENCHMARK(WholeTelevisionLineFile)->Unit(benchmark::kMicrosecond);

void AveragedProfileOf15Rows(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(oscilloscope::averagedProfile(view(), 300, 15, oscilloscope::Channel::luminance));
}
BENCHMARK(AveragedProfileOf15Rows)->Unit(benchmark::kMicrosecond);

void RegionStatisticsOfTheWholePicture(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            oscilloscope::regionStatistics(view(), QRect(0, 0, CameraPicture::kWidth, CameraPicture::kHeight)));
}
BENCHMARK(RegionStatisticsOfTheWholePicture)->Unit(benchmark::kMicrosecond);

void HistogramsAndPsnr(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(oscilloscope::histogram(view(), oscilloscope::Channel::luminance));
        benchmark::DoNotOptimize(oscilloscope::histogram(view(), oscilloscope::Channel::luminance));
        benchmark::DoNotOptimize(oscilloscope::peakSignalToNoise(
            oscilloscope::meanSquaredError(view(), view(), oscilloscope::Channel::luminance)));
    }
}
BENCHMARK(HistogramsAndPsnr)->Unit(benchmark::kMicrosecond);

}  // namespace
