#include "MeasurementKernels.h"

namespace oscilloscope::kernels {

// Every set wider than SSE2 includes AVX2.
const Kernels& kernelsFor(InstructionSet set) { return set == InstructionSet::Sse2 ? sse2::kKernels : avx2::kKernels; }

}  // namespace oscilloscope::kernels
