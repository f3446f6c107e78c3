/*
 * Reads clocks for the editor bench on Linux: process and thread CPU time and wall time through
 * clock_gettime, kernel time and voluntary switches through getrusage, and the Xvfb server's CPU
 * time from /proc. Every function returns a running total, so callers subtract two samples. The
 * server's pid is looked up on the first call to displayServerCpuSeconds and kept for the rest of
 * the run.
 */
#include "CpuClocks.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

namespace quorvel::bench
{
namespace
{
double secondsOf (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    // If clock_gettime fails, now stays zeroed and the result is 0.
    return double (now.tv_sec) + double (now.tv_nsec) * 1.0e-9;
}

std::vector<std::string> commandLineOf (const std::string& pid)
{
    std::ifstream file ("/proc/" + pid + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    std::string word;
    // The arguments in cmdline are separated by NUL bytes, and each becomes one word. An
    // unreadable file gives an empty list.
    while (std::getline (file, word, '\0'))
        words.push_back (word);
    return words;
}

// The Xvfb process whose command line names our display, found once.
std::string findDisplayServer()
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr)
        return {};
    const std::string wanted (display);

    DIR* proc = opendir ("/proc");
    if (proc == nullptr)
        return {};

    std::string found;
    while (auto* entry = readdir (proc))
    {
        const std::string pid (entry->d_name);
        // Only directories named by digits alone are processes.
        if (pid.find_first_not_of ("0123456789") != std::string::npos)
            continue;
        const auto words = commandLineOf (pid);
        if (words.empty() || words[0].find ("Xvfb") == std::string::npos)
            continue;
        // DISPLAY must equal a whole argument. If several Xvfb processes match, the last one read
        // wins.
        for (const auto& w : words)
            if (w == wanted)
                found = pid;
    }
    closedir (proc);
    return found;
}
} // namespace

double processCpuSeconds() { return secondsOf (CLOCK_PROCESS_CPUTIME_ID); }
double threadCpuSeconds() { return secondsOf (CLOCK_THREAD_CPUTIME_ID); }
double wallSeconds() { return secondsOf (CLOCK_MONOTONIC); }

double processSystemCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return double (usage.ru_stime.tv_sec) + double (usage.ru_stime.tv_usec) * 1.0e-6;
}

long threadVoluntarySwitches()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

double displayServerCpuSeconds()
{
    // Found only on the first call. An empty result, or a server started later, stays that way for
    // the whole run.
    static const std::string pid = findDisplayServer();
    if (pid.empty())
        return -1.0;

    std::ifstream file ("/proc/" + pid + "/stat");
    std::string text;
    std::getline (file, text);
    // The name sits in parentheses and may itself contain spaces or ')', so the last ')' ends it.
    // Adding 2 skips the ") ".
    const auto afterName = text.rfind (')');
    if (afterName == std::string::npos)
        return -1.0;

    // After the name: state, then fields 4 ... ; utime and stime are fields 14 and 15.
    std::istringstream fields (text.substr (afterName + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Field 3 is the state. utime and stime are in clock ticks, and dividing by _SC_CLK_TCK turns
    // them into seconds.
    for (int index = 3; fields >> field; ++index)
    {
        if (index == 14) utime = std::strtoull (field.c_str(), nullptr, 10);
        if (index == 15) { stime = std::strtoull (field.c_str(), nullptr, 10); break; }
    }
    return double (utime + stime) / double (sysconf (_SC_CLK_TCK));
}
} // namespace quorvel::bench
