#include "RowKernels.h"

namespace processing::kernels {

bool runsOn(InstructionSet set)
{
    if (set == InstructionSet::Sse2)
        return true;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

InstructionSet fastestInstructionSet()
{
    static const InstructionSet fastest = runsOn(InstructionSet::Avx2) ? InstructionSet::Avx2 : InstructionSet::Sse2;
    return fastest;
}

void weightedSumRow(InstructionSet set, const WeightedTaps& taps, std::uint32_t* out, int count)
{
    if (set == InstructionSet::Avx2)
        avx2::weightedSumRow(taps, out, count);
    else
        sse2::weightedSumRow(taps, out, count);
}

void crossMedianRow(InstructionSet set, int arm, const std::uint32_t* const* rows, std::uint32_t* out, int count)
{
    if (set == InstructionSet::Avx2)
        avx2::crossMedianRow(arm, rows, out, count);
    else
        sse2::crossMedianRow(arm, rows, out, count);
}

}  // namespace processing::kernels
