#pragma once

#include <cstddef>

// Counts heap allocations made while a ScopedAllocationCount is alive. The counting allocation
// functions replace the C library's in the test binary that links AllocationCounter.cpp, so every
// route to the heap (new, malloc, calloc, realloc, aligned forms) is seen.
namespace AllocationCounter
{
long count() noexcept;

struct Scope
{
    Scope() noexcept;
    ~Scope();
    long allocations() const noexcept;

private:
    long start;
};
} // namespace AllocationCounter
