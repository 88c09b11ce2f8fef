// One full pass of pixel reads and writes over a 720 x 551 picture through the
// picture view's pixel access, against a plain memcpy of the same bitmap.
#include "toolkit/Image.h"
#include "toolkit/bitmap/Bitmap.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 551;

void ReadAndWriteEveryPixelThroughTheView(benchmark::State& state)
{
    toolkit::TImage source, target;
    source.setPicture(toolkit::Bitmap(kWidth, kHeight, 0x00336699));
    target.setPicture(toolkit::Bitmap(kWidth, kHeight));
    for (auto _ : state) {
        const toolkit::Bitmap& from = source.pictureBitmap();
        toolkit::Bitmap& to = target.pictureBitmap();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                to.setPixel(x, y, from.pixel(x, y) ^ 0x00010101);
        benchmark::DoNotOptimize(to.scanLine(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(ReadAndWriteEveryPixelThroughTheView)->Unit(benchmark::kMicrosecond);

void MemcpyOfTheSameBitmap(benchmark::State& state)
{
    std::vector<std::uint32_t> from(kWidth * kHeight, 0xFF336699), to(kWidth * kHeight);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(MemcpyOfTheSameBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace
