#pragma once
// Heap use of a benchmark program, counted by replacing the global allocation functions (linking
// rk38_bench_heap does that). Only allocations made while a measurement runs are counted, so threads
// that allocate a lot outside one touch no shared counter.

#include <cstddef>
#include <functional>

namespace rk38 {

// Runs AWork and returns the most heap bytes it held at once.
std::size_t PeakHeapDuring(const std::function<void()>& AWork);

} // namespace rk38
