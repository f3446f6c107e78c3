#pragma once

#include <string>

namespace quorvel::bench
{
// CPU seconds used so far by this process (every thread) and by the calling thread.
double processCpuSeconds();
double threadCpuSeconds();
double wallSeconds();
// The part of the process's CPU time spent in the kernel on its behalf.
double processSystemCpuSeconds();
// Times the calling thread gave up the processor by itself: roughly its wake-ups.
long threadVoluntarySwitches();

// CPU seconds used so far by the X server of $DISPLAY when it is an Xvfb on this machine
// (it does the drawing our blits ask for); negative when it cannot be found or read.
double displayServerCpuSeconds();
} // namespace quorvel::bench
