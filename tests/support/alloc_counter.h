// Counts heap allocations made by this program, for checks that a step allocates nothing.
#pragma once

#include <atomic>
#include <cstddef>

namespace alloc_counter {
// Number of calls to the global operator new since the program started.
std::size_t Count();
// Makes the n-th allocation from now on (n >= 1) fail as if memory were exhausted (throwing forms
// throw std::bad_alloc, the others return null); 0 clears it. For tests of storage failures.
void FailAllocation(std::size_t n);
}  // namespace alloc_counter
