#pragma once

// This thread's heap allocations, counted while a test asks for it, with one of them made to
// fail on request. Linking CountingAllocator.cpp replaces malloc, calloc, realloc and every
// form of the global operator new for the whole process.
namespace quorvel::testing
{
// Counts this thread's allocations from construction until `take` (or the end of the scope).
// With `failAfter` >= 0, that many allocations succeed and the next one fails (operator new
// throws std::bad_alloc, the C allocator and nothrow new return null).
class AllocationCount
{
public:
    explicit AllocationCount (long failAfter = -1);
    ~AllocationCount();

    AllocationCount (const AllocationCount&) = delete;
    AllocationCount& operator= (const AllocationCount&) = delete;

    // Stops counting and returns the count.
    long take();
};
} // namespace quorvel::testing
