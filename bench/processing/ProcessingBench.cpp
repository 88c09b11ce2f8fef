// Each operation's run over the whole region the dialogs first offer, on a
// 720 x 551 picture, through the region loop the processing runs use; and a
// plain copy of the same region through the same row loop as the floor. The
// context printed first names the kernels' instruction set beside the load.
#include "RunFixtures.h"

#include "processing/rules/BrightnessCorrection.h"
#include "processing/rules/BrightnessQuantization.h"
#include "processing/rules/ContrastEnhancement.h"
#include "processing/rules/EdgeEmphasis.h"
#include "processing/rules/MedianFilter.h"
#include "processing/rules/RegionRun.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 551;
constexpr processing::Region kWholeRegion{0, 551, 0, 720};

const bool kKernelsNamed = [] {
    benchmark::AddCustomContext("kernels", processing::kernels::nameOf(processing::kernels::fastestInstructionSet()));
    return true;
}();

// One run per iteration: the preparation from the parameter, then the region.
void runOver(benchmark::State& state, const std::function<processing::RowOperation()>& prepare,
             processing::RegionEnd end)
{
    const toolkit::Bitmap source = processing_bench::randomPicture(kWidth, kHeight);
    toolkit::Bitmap target = source;
    int progress = 0;
    for (auto _ : state) {
        processing::processRegion(prepare(), kWholeRegion, end, source, target,
                                  [&progress](int percent) { progress = percent; });
        benchmark::DoNotOptimize(target.scanLine(0));
        benchmark::DoNotOptimize(progress);
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(kWidth) * kHeight;
    // Seconds per pixel, shown with an SI prefix ("2.1n" is 2.1 ns).
    state.counters["per_pixel"] =
        benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlainCopyOfTheRegion(benchmark::State& state)
{
    runOver(
        state, [] { return processing::rowsOf(processing_bench::PlainCopy{}); }, processing::RegionEnd::Excluded);
}
BENCHMARK(PlainCopyOfTheRegion)->Unit(benchmark::kMillisecond);

void BrightnessCorrectionRun(benchmark::State& state)
{
    runOver(
        state, [] { return processing::rowsOf(processing::BrightnessCorrection(37)); },
        processing::RegionEnd::Excluded);
}
BENCHMARK(BrightnessCorrectionRun)->Unit(benchmark::kMillisecond);

void ContrastEnhancementRun(benchmark::State& state)
{
    runOver(
        state, [] { return processing::rowsOf(processing::ContrastEnhancement(30, 200)); },
        processing::RegionEnd::Excluded);
}
BENCHMARK(ContrastEnhancementRun)->Unit(benchmark::kMillisecond);

void EdgeEmphasisRun(benchmark::State& state)
{
    runOver(
        state, [] { return processing::rowsOf(processing::EdgeEmphasis(77)); }, processing::RegionEnd::Included);
}
BENCHMARK(EdgeEmphasisRun)->Unit(benchmark::kMillisecond);

void MedianFilterRun(benchmark::State& state)
{
    const int windowSize = static_cast<int>(state.range(0));
    runOver(
        state, [windowSize] { return processing::rowsOf(processing::MedianFilter(windowSize)); },
        processing::RegionEnd::Excluded);
}
BENCHMARK(MedianFilterRun)->Arg(1)->Arg(3)->Arg(5)->Arg(7)->Arg(9)->Unit(benchmark::kMillisecond);

void BrightnessQuantizationRun(benchmark::State& state)
{
    runOver(
        state, [] { return processing::rowsOf(processing::BrightnessQuantization(16)); },
        processing::RegionEnd::Excluded);
}
BENCHMARK(BrightnessQuantizationRun)->Unit(benchmark::kMillisecond);

}  // namespace
