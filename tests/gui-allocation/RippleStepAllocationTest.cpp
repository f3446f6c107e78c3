// The ripple display's ring step runs 60 times a second on the message thread and must not
// touch the heap. Every allocation of this thread is counted while a test asks for it: the
// C allocator and every form of the global operator new are replaced for the process.
#include "ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;

void note() noexcept
{
    if (counting)
        ++allocations;
}

void* allocate (size_t size)
{
    note();
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (size_t size, std::align_val_t alignment)
{
    note();
    if (auto* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Counts this thread's allocations from construction to the call of `take`.
struct AllocationCount
{
    AllocationCount() { allocations = 0; counting = true; }
    ~AllocationCount() { counting = false; }
    long take() { counting = false; return allocations; }
};
} // namespace

extern "C" void* malloc (size_t size) { note(); return __libc_malloc (size); }
extern "C" void* calloc (size_t count, size_t size) { note(); return __libc_calloc (count, size); }
extern "C" void* realloc (void* pointer, size_t size) { note(); return __libc_realloc (pointer, size); }

void* operator new (size_t size) { return allocate (size); }
void* operator new[] (size_t size) { return allocate (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { note(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { note(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, size_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { std::free (p); }

namespace
{
using namespace quorvel::testing;

// The counting itself sees the allocations it must see.
TEST (AllocationCounting, SeesOperatorNewAndTheCAllocator)
{
    AllocationCount count;
    auto* object = new int (3);
    delete object;
    juce::Path path;
    path.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
    void* block = std::malloc (16);
    std::free (block);
    EXPECT_GE (count.take(), 3);
}

// A whole life of the ring store: rings born with the wet level up to the densest count,
// aged, dropped, then faded out in silence and the final clearing step, with repaints.
TEST (RippleStepAllocation, RingStepAllocatesNothing)
{
    EditorFixture fixture;
    fixture.openEditor();
    fixture.setNormalised ("decay", 1.0f);
    fixture.setNormalised ("size", 0.0f);
    auto& ripples = fixture.console().ripples;

    long total = 0;
    int most = 0;
    for (int tick = 0; tick < 1200; ++tick)
    {
        const float wet = tick < 600 ? 0.7f : 0.0f;
        AllocationCount count;
        ripples.step (wet);
        total += count.take();
        most = std::max (most, ripples.getRingCount());
    }

    EXPECT_EQ (most, 16);
    EXPECT_EQ (ripples.getRingCount(), 0);
    EXPECT_EQ (total, 0);
}
} // namespace
