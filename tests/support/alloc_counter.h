// Counts heap allocations made by this program, for checks that a step allocates nothing.
#pragma once

#include <atomic>
#include <cstddef>

namespace alloc_counter {
// Number of calls to the global operator new since the program started.
std::size_t Count();
}  // namespace alloc_counter
