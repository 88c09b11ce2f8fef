// The measurements' loops on SSE2, which every x86-64 processor has.
#include "MeasurementKernelTemplates.h"

namespace oscilloscope::kernels {
namespace {

// The luminance rule itself, in 16-bit steps, so that a vector holds eight
// pixels.
void luminanceRun(const std::uint32_t* words, int count, std::uint8_t* values)
{
    for (int x = 0; x < count; ++x) {
        const std::uint32_t word = words[x];
        values[x] = static_cast<std::uint8_t>(line_signal::luminanceOfChannels(
            static_cast<std::int16_t>(word & 0xFF), static_cast<std::int16_t>((word >> 8) & 0xFF),
            static_cast<std::int16_t>((word >> 16) & 0xFF)));
    }
}

}  // namespace

namespace sse2 {

const Kernels kKernels{&channelRunFor, &runSumsFor<std::uint8_t>, &squaredDifferencesFor};

}  // namespace sse2
}  // namespace oscilloscope::kernels
