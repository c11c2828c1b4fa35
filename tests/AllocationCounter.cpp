/*
 * Replaces the C allocation entry points in the test binary with versions that add to a counter
 * while counting is on, then call glibc's __libc_ functions. A Scope records the count when built
 * and turns counting on; its destructor turns it off, so allocations() is the growth since
 * construction. The flag is one global, so ending any Scope stops counting for all of them.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
}

namespace
{
std::atomic<bool> counting{ false };
std::atomic<long> allocationCount{ 0 };

void note() noexcept
{
    // Relaxed ordering is enough because only the running total is ever read.
    if (counting.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        note();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        note();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        note();
        return __libc_realloc (pointer, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        note();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        note();
        // aligned_alloc is served by the same memalign path.
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        note();
        *result = __libc_memalign (alignment, size);
        // Unlike the others, failure is reported as ENOMEM rather than a null return.
        return *result != nullptr ? 0 : ENOMEM;
    }
}

namespace AllocationCounter
{
// Only allocations made while counting was on are ever in this total.
long count() noexcept { return allocationCount.load(); }

Scope::Scope() noexcept : start (allocationCount.load()) { counting = true; }

Scope::~Scope() { counting = false; }

long Scope::allocations() const noexcept { return allocationCount.load() - start; }
} // namespace AllocationCounter
