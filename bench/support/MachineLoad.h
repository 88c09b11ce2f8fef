#pragma once

// What a comparison prints beside its figures: the machine's load while it
// ran, and the pinning of both sides to two cores, as a later machine may have
// only two.

#include <fstream>
#include <string>

#include <sched.h>

namespace bench_support {

// The load averages over 1, 5 and 15 minutes and the cores, as in
// "load 6.08 2.64 1.11 on 15 cores".
inline std::string machineLoad()
{
    std::ifstream loadAverage("/proc/loadavg");
    std::string one, five, fifteen;
    loadAverage >> one >> five >> fifteen;
    cpu_set_t cores;
    const int coreCount = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    return "load " + one + " " + five + " " + fifteen + ", running on " + std::to_string(coreCount) + " cores";
}

// Pins the calling process and all it starts later to cores 0 and 1, as
// `taskset -c 0,1` does; false where that is refused.
inline bool pinToTwoCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    return sched_setaffinity(0, sizeof cores, &cores) == 0;
}

}  // namespace bench_support
