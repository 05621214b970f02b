#pragma once

// The calling thread's CPU time: the machine the benchmarks run on is shared, so wall time
// is not the benchmark's alone.

#include <ctime>

namespace sv::bench {

// Milliseconds of CPU time of the calling thread.
inline double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace sv::bench
