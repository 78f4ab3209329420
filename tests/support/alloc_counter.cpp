/*
 * Replaces the global allocation operators of the program it is linked into, so that a test can
 * read how many allocations were made and force a chosen one to fail. Each form of new passes
 * through one shared counter before it reaches the C heap. A failure is armed ahead of the code
 * under test, strikes once and then disarms itself.
 */
#include "tests/support/alloc_counter.h"

#include <cstdlib>
#include <new>

// Every form of the global operator new counts and allocates with malloc, and every form of delete
// frees with free, so that the pairs always match (the sanitizers check it).

namespace {

// Constant-initialized, so both are ready even when the constructor of another global allocates
// first.
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_failAt{0};  // allocation count that fails, 0 = none

// Counts one allocation; false when it is the one set to fail.
bool Counted() {
  const std::size_t n = g_allocations.fetch_add(1, std::memory_order_relaxed) + 1;
  std::size_t at = g_failAt.load(std::memory_order_relaxed);
  if (at == 0 || n != at) return true;
  // The exchange disarms only if the target is still the one just hit, so a target set meanwhile
  // by another thread survives.
  g_failAt.compare_exchange_strong(at, 0);
  return false;
}

void* Allocate(std::size_t size) {
  if (!Counted()) return nullptr;
  // malloc(0) may return null, which the callers would take for a failed allocation.
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (!Counted()) return nullptr;
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20 bytes
  // at alignment 16 become 32.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

std::size_t alloc_counter::Count() { return g_allocations.load(std::memory_order_relaxed); }

void alloc_counter::FailAllocation(std::size_t n) {
  // Turns a relative n into an absolute count: after 100 allocations, n = 1 arms number 101, the
  // very next one on any thread.
  g_failAt.store(n == 0 ? 0 : Count() + n, std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
// Forwards rather than allocating itself, so an array counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}

// free also takes null and blocks from aligned_alloc, so size and alignment can be ignored in all
// these forms.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
