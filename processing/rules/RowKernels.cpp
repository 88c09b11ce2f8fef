#include "RowKernels.h"

namespace processing::kernels {

bool runsOn(InstructionSet set)
{
    __builtin_cpu_init();
    switch (set) {
    case InstructionSet::Sse2:
        return true;
    case InstructionSet::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case InstructionSet::Avx512:
        return runsOn(InstructionSet::Avx2) && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512vbmi");
    }
    return false;
}

InstructionSet fastestInstructionSet()
{
    static const InstructionSet fastest = [] {
        InstructionSet widest = InstructionSet::Sse2;
        for (const InstructionSet set : kInstructionSets)
            if (runsOn(set))
                widest = set;
        return widest;
    }();
    return fastest;
}

const char* nameOf(InstructionSet set)
{
    switch (set) {
    case InstructionSet::Sse2:
        return "SSE2";
    case InstructionSet::Avx2:
        return "AVX2";
    case InstructionSet::Avx512:
        return "AVX-512";
    }
    return "?";
}

void weightedSumRow(InstructionSet set, const WeightedTaps& taps, std::uint32_t* out, int count)
{
    switch (set) {
    case InstructionSet::Avx512:
        return avx512::weightedSumRow(taps, out, count);
    case InstructionSet::Avx2:
        return avx2::weightedSumRow(taps, out, count);
    case InstructionSet::Sse2:
        return sse2::weightedSumRow(taps, out, count);
    }
}

void crossMedianRow(InstructionSet set, int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count)
{
    switch (set) {
    case InstructionSet::Avx512:
        return avx512::crossMedianRow(arm, rows, out, count);
    case InstructionSet::Avx2:
        return avx2::crossMedianRow(arm, rows, out, count);
    case InstructionSet::Sse2:
        return sse2::crossMedianRow(arm, rows, out, count);
    }
}

void mapChannelsRow(InstructionSet set, const ChannelLevels& levels, const std::uint32_t* source, std::uint32_t* out,
                    int count)
{
    switch (set) {
    case InstructionSet::Avx512:
        return avx512::mapChannelsRow(levels, source, out, count);
    case InstructionSet::Avx2:
        return avx2::mapChannelsRow(levels, source, out, count);
    case InstructionSet::Sse2:
        return sse2::mapChannelsRow(levels, source, out, count);
    }
}

const char* methodOf(InstructionSet set, const ChannelLevels& levels)
{
    switch (levels.arithmetic.form) {
    case LevelArithmetic::Form::Mask:
        return "mask";
    case LevelArithmetic::Form::Stretch:
        return "stretch";
    case LevelArithmetic::Form::None:
        break;
    }
    switch (set) {
    case InstructionSet::Avx512:
        return "vpermi2b look-up";
    case InstructionSet::Avx2:
        return "vpshufb look-up";
    case InstructionSet::Sse2:
        break;
    }
    return "word look-up";
}

}  // namespace processing::kernels
