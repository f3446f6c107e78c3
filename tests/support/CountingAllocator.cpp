/*
 * Replaces malloc, calloc, realloc and the global operator new and delete for the process.
 * Requests are forwarded to glibc's __libc_* entry points, so they never reach these overrides
 * again. While an AllocationCount is alive on a thread, each allocation on that thread is counted,
 * and one chosen allocation can be made to fail. The counting state is thread_local, so other
 * threads' allocations neither count nor fail. Every form of delete frees through std::free.
 */
#include "CountingAllocator.h"

#include <cstdlib>
#include <new>

// Declaring these directly lets the overrides reach the real allocator without calling themselves.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long allocationsBeforeFailure = -1; // -1: never fail

// Counts one allocation; true when it is the one that must fail.
bool noteAndFail() noexcept
{
    if (! counting)
        return false;
    ++allocations;
    // Post-decrement picks the failing call. With failAfter 2, calls one and two succeed (2 → 1 →
    // 0), and call three sees 0 and fails. The value then sits at -1, so no later call fails.
    return allocationsBeforeFailure >= 0 && allocationsBeforeFailure-- == 0;
}

void* allocate (size_t size) noexcept
{
    // A zero-size request is raised to 1, so operator new returns a non-null pointer.
    return noteAndFail() ? nullptr : __libc_malloc (size == 0 ? 1 : size);
}

void* allocateAligned (size_t size, std::align_val_t alignment) noexcept
{
    // memalign takes the alignment first and the size second.
    return noteAndFail() ? nullptr : __libc_memalign ((size_t) alignment, size == 0 ? 1 : size);
}

// The throwing forms of operator new report a planned failure as std::bad_alloc.
void* orThrow (void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

namespace quorvel::testing
{
AllocationCount::AllocationCount (long failAfter)
{
    allocations = 0;
    allocationsBeforeFailure = failAfter;
    counting = true;
}

AllocationCount::~AllocationCount()
{
    counting = false;
    allocationsBeforeFailure = -1;
}

// Stops counting but keeps the failure plan until destruction. The count is not reset, so a later
// take returns the same value.
long AllocationCount::take()
{
    counting = false;
    return allocations;
}
} // namespace quorvel::testing

// The C functions return null on the planned failure and pass the size through unchanged.
extern "C" void* malloc (size_t size) { return noteAndFail() ? nullptr : __libc_malloc (size); }
extern "C" void* calloc (size_t count, size_t size) { return noteAndFail() ? nullptr : __libc_calloc (count, size); }
extern "C" void* realloc (void* pointer, size_t size) { return noteAndFail() ? nullptr : __libc_realloc (pointer, size); }

void* operator new (size_t size) { return orThrow (allocate (size)); }
void* operator new[] (size_t size) { return orThrow (allocate (size)); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new[] (size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
// Every delete, whatever size or alignment it is given, frees through std::free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
