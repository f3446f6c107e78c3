// An activation whose reverb cannot get its memory fails cleanly: the host hears false, the
// plug-in stays inactive and a later activation works. The adapter is linked in and the
// process's malloc can be made to refuse large blocks, as the delay lines are.
#include "InProcessPlugin.h"

#include <cstdlib>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);

namespace
{
// Only this thread's requests of this size or more fail, and only while a test says so.
thread_local size_t refuseFromBytes = 0;

bool refused (size_t bytes) noexcept
{
    return refuseFromBytes != 0 && bytes >= refuseFromBytes;
}
} // namespace

extern "C" void* malloc (size_t size)
{
    return refused (size) ? nullptr : __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    return refused (count * size) ? nullptr : __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    return refused (size) ? nullptr : __libc_realloc (pointer, size);
}

namespace
{
using namespace quorvel;

struct RefuseLargeAllocations
{
    // Far larger than anything but a delay line (at 48 kHz the shortest long line is 128 KiB).
    RefuseLargeAllocations() { refuseFromBytes = 64 * 1024; }
    ~RefuseLargeAllocations() { refuseFromBytes = 0; }
};

TEST (ClapActivation, AFailedAllocationFailsTheActivationAndLeavesItInactive)
{
    test::InProcessPlugin plugin;
    plugin.open();
    ASSERT_FALSE (HasFatalFailure());
    auto& instance = plugin.instance;

    {
        RefuseLargeAllocations refuse;
        EXPECT_FALSE (instance->activate (48000.0, 512));
    }
    EXPECT_FALSE (instance->isActive());
    EXPECT_TRUE (instance->host().logLines().empty());

    // Nothing was left half-built: the next activation succeeds and processes.
    ASSERT_TRUE (instance->activate (48000.0, 512));
    EXPECT_TRUE (instance->isActive());
    instance->deactivate();

    {
        RefuseLargeAllocations refuse;
        EXPECT_FALSE (instance->activate (96000.0, 512));
    }
    EXPECT_FALSE (instance->isActive());
    plugin.close();
}
} // namespace
