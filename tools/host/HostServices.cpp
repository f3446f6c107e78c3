/*
 * Provides the clap_host_t and the host extension tables a plug-in sees, counting and logging each
 * call so tests can read it back. Each extension is a static table of captureless lambdas that
 * find their HostServices through host_data via self. The main loop side has two steps:
 * fireDueTimers runs on_main_thread when a callback was requested and fires due timers.
 * waitAndServeDescriptors sleeps in ppoll on the plug-in's registered descriptors, an eventfd that
 * request_callback and request_flush write to, and one optional extra descriptor, then calls
 * on_fd. The plug-in's own timer and descriptor extensions are looked up once a plug-in is
 * attached.
 */
#include "HostServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quorvel::host
{
namespace
{
// Unknown severity values print as "log".
const char* severityName (clap_log_severity severity)
{
    switch (severity)
    {
        case CLAP_LOG_DEBUG: return "debug";
        case CLAP_LOG_INFO: return "info";
        case CLAP_LOG_WARNING: return "warning";
        case CLAP_LOG_ERROR: return "error";
        case CLAP_LOG_FATAL: return "fatal";
        case CLAP_LOG_HOST_MISBEHAVING: return "host misbehaving";
        case CLAP_LOG_PLUGIN_MISBEHAVING: return "plug-in misbehaving";
        default: return "log";
    }
}
} // namespace

// Host extensions are tables of plain functions; each finds its HostServices through host_data.
const clap_host_log_t HostServices::logExtension {
    [] (const clap_host_t* h, clap_log_severity severity, const char* msg)
    {
        auto& services = self (h);
        // A null message is stored as an empty string. The line also records whether it came from
        // the main thread; this callback may run on the audio thread, hence the lock.
        const std::string text = msg != nullptr ? msg : "";
        {
            std::lock_guard<std::mutex> lock (services.logMutex);
            services.lines.push_back ({ severity, text, services.isMainThread() });
        }
        // Printing happens after the lock is released, so stderr output never holds logMutex.
        if (services.echoLog)
            std::fprintf (stderr, "[plug-in %s] %s\n", severityName (severity), text.c_str());
    }
};

const clap_host_thread_check_t HostServices::threadCheckExtension {
    [] (const clap_host_t* h) { return self (h).isMainThread(); },
    [] (const clap_host_t* h) { return self (h).isAudioThread(); }
};

const clap_host_params_t HostServices::paramsExtension {
    [] (const clap_host_t* h, clap_param_rescan_flags flags)
    {
        auto& services = self (h);
        // Off-thread calls are only reported; the rescan is still counted and recorded.
        services.expectMainThread ("params.rescan");
        ++services.paramRescanCount;
        std::lock_guard<std::mutex> lock (services.logMutex);
        services.rescans.push_back ({ flags, services.isMainThread() });
    },
    [] (const clap_host_t* h, clap_id, clap_param_clear_flags) { ++self (h).paramClearCount; },
    [] (const clap_host_t* h)
    {
        auto& services = self (h);
        ++services.flushRequestCount;
        // The flag is set before the wake, so the loop that wakes already sees it.
        services.flushRequested = true;
        services.wakeMainLoop();
    }
};

const clap_host_state_t HostServices::stateExtension {
    [] (const clap_host_t* h) { ++self (h).dirtyCount; }
};

const clap_host_gui_t HostServices::guiExtension {
    [] (const clap_host_t*) {},
    [] (const clap_host_t* h, uint32_t width, uint32_t height)
    {
        auto& services = self (h);
        services.expectMainThread ("gui.request_resize");
        services.resizes.emplace_back (width, height);
        // Without an installed handler (no editor open) the resize is refused.
        return services.resizeHandler ? services.resizeHandler (width, height) : false;
    },
    [] (const clap_host_t*) { return false; },
    [] (const clap_host_t*) { return false; },
    [] (const clap_host_t* h, bool) { ++self (h).guiClosedCount; }
};

const clap_host_timer_support_t HostServices::timerExtension {
    [] (const clap_host_t* h, uint32_t periodMs, clap_id* timerId)
    {
        auto& services = self (h);
        // A null id pointer is refused before any other check.
        if (timerId == nullptr)
            return false;
        services.expectMainThread ("timer-support.register_timer");
        if (services.refuseBeforeInit ("timer-support.register_timer") || services.options.refusesEveryRegistration)
            return false;
        // A zero period becomes 1 ms, so the timer cannot be due again at the instant it fires.
        // Ids come from a counter that only increases.
        const auto period = std::max<uint32_t> (periodMs, 1);
        *timerId = services.nextTimerId++;
        // The first firing is one period after registration.
        services.registeredTimers.push_back ({ *timerId, period,
                                               std::chrono::steady_clock::now() + std::chrono::milliseconds (period) });
        return true;
    },
    [] (const clap_host_t* h, clap_id timerId)
    {
        // Unregistering does no thread or init check; an unknown id just returns false.
        auto& timers = self (h).registeredTimers;
        const auto found = std::find_if (timers.begin(), timers.end(), [timerId] (const RegisteredTimer& t) { return t.id == timerId; });
        if (found == timers.end())
            return false;
        timers.erase (found);
        return true;
    }
};

const clap_host_posix_fd_support_t HostServices::fdExtension {
    [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
    {
        auto& services = self (h);
        services.expectMainThread ("posix-fd-support.register_fd");
        if (services.refuseBeforeInit ("posix-fd-support.register_fd") || services.options.refusesEveryRegistration)
            return false;
        // Refuses a negative descriptor, one already registered, and flags asking for neither read
        // nor write; e.g. error-only flags are rejected.
        if (fd < 0 || services.findWatched (fd) != services.watchedDescriptors.end()
            || (flags & (CLAP_POSIX_FD_READ | CLAP_POSIX_FD_WRITE)) == 0)
            return false;
        services.watchedDescriptors.push_back ({ fd, flags });
        return true;
    },
    [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t flags)
    {
        auto& services = self (h);
        services.expectMainThread ("posix-fd-support.modify_fd");
        const auto found = services.findWatched (fd);
        if (found == services.watchedDescriptors.end())
            return false;
        // The new flags replace the old ones without the checks register_fd makes.
        found->flags = flags;
        return true;
    },
    [] (const clap_host_t* h, int fd)
    {
        auto& services = self (h);
        services.expectMainThread ("posix-fd-support.unregister_fd");
        const auto found = services.findWatched (fd);
        if (found == services.watchedDescriptors.end())
            return false;
        services.watchedDescriptors.erase (found);
        return true;
    }
};

const clap_host_latency_t HostServices::latencyExtension {
    [] (const clap_host_t* h) { ++self (h).latencyChangeCount; }
};

const clap_host_tail_t HostServices::tailExtension {
    [] (const clap_host_t* h) { ++self (h).tailChangeCount; }
};

const clap_host_audio_ports_t HostServices::audioPortsExtension {
    [] (const clap_host_t*, uint32_t) { return true; },
    [] (const clap_host_t* h, uint32_t) { ++self (h).restartRequestCount; }
};

const clap_host_track_info_t HostServices::trackInfoExtension {
    [] (const clap_host_t*, clap_track_info_t* info)
    {
        if (info == nullptr)
            return false;
        // Zeroing first leaves every field not set below at zero; snprintf truncates the name to
        // fit.
        std::memset (info, 0, sizeof (*info));
        info->flags = CLAP_TRACK_INFO_HAS_TRACK_NAME | CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL;
        std::snprintf (info->name, sizeof (info->name), "%s", "qvhost track");
        info->audio_channel_count = 2;
        info->audio_port_type = CLAP_PORT_STEREO;
        return true;
    }
};

HostServices::HostServices (HostOptions hostOptions)
    : mainThreadId (std::this_thread::get_id()), options (hostOptions), wakeUpFd (eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    host.clap_version = CLAP_VERSION_INIT;
    // host_data is what self uses to get from a clap_host_t back to this object.
    host.host_data = this;
    host.name = "qvhost";
    host.vendor = "Quorvel Audio";
    host.url = "";
    host.version = "0.3.0";
    host.get_extension = &HostServices::getExtension;
    host.request_restart = &HostServices::requestRestart;
    host.request_process = &HostServices::requestProcess;
    host.request_callback = &HostServices::requestCallback;
    lines.reserve (256);
    resizes.reserve (64);
}

HostServices::~HostServices()
{
    if (wakeUpFd >= 0)
        close (wakeUpFd);
}

const void* HostServices::getExtension (const clap_host_t* h, const char* id)
{
    if (id == nullptr)
        return nullptr;

    auto& services = self (h);
    {
        std::lock_guard<std::mutex> lock (services.logMutex);
        // Every query is recorded, including ids this host does not answer.
        services.extensionQueries.emplace_back (id);
    }

    const std::string name (id);
    if (name == CLAP_EXT_LOG) return &logExtension;
    // The thread-check, timer and descriptor extensions depend on the options, so a plug-in can be
    // run against a host that lacks them.
    if (name == CLAP_EXT_THREAD_CHECK) return services.options.offerThreadCheck ? &threadCheckExtension : nullptr;
    if (name == CLAP_EXT_PARAMS) return &paramsExtension;
    if (name == CLAP_EXT_STATE) return &stateExtension;
    if (name == CLAP_EXT_GUI) return &guiExtension;
    if (name == CLAP_EXT_TIMER_SUPPORT) return services.options.offerTimers ? &timerExtension : nullptr;
    if (name == CLAP_EXT_POSIX_FD_SUPPORT) return services.options.watchDescriptors ? &fdExtension : nullptr;
    if (name == CLAP_EXT_LATENCY) return &latencyExtension;
    if (name == CLAP_EXT_TAIL) return &tailExtension;
    if (name == CLAP_EXT_AUDIO_PORTS) return &audioPortsExtension;
    if (name == CLAP_EXT_TRACK_INFO || name == CLAP_EXT_TRACK_INFO_COMPAT) return &trackInfoExtension;
    return nullptr;
}

void HostServices::requestRestart (const clap_host_t* h) { ++self (h).restartRequestCount; }
void HostServices::requestProcess (const clap_host_t* h) { ++self (h).processRequestCount; }
void HostServices::requestCallback (const clap_host_t* h)
{
    auto& services = self (h);
    ++services.callbackRequestCount;
    // The flag is set before the wake; fireDueTimers clears it with exchange.
    services.callbackRequested = true;
    services.wakeMainLoop();
}

void HostServices::wakeMainLoop() noexcept
{
    if (wakeUpFd < 0)
        return;
    const uint64_t one = 1;
    // Writing 1 adds to the eventfd counter. A failed write is ignored: it fails only when the
    // counter is already nonzero, so the descriptor is readable anyway.
    [[maybe_unused]] const auto written = write (wakeUpFd, &one, sizeof (one));
}

void HostServices::reportMisuse (const std::string& message)
{
    std::fprintf (stderr, "[qvhost] plug-in misuse: %s\n", message.c_str());
}

void HostServices::expectMainThread (const char* call)
{
    if (! isMainThread())
        reportMisuse (std::string (call) + " called off the main thread");
}

bool HostServices::refuseBeforeInit (const char* call)
{
    // Registrations after init returns go through; earlier ones are counted and reported, and
    // refused only when the options ask for that.
    if (pluginInitialised)
        return false;
    ++earlyRegistrationCount;
    reportMisuse (std::string (call) + " called before init returned");
    return options.refusesRegistrationsDuringInit;
}

std::vector<WatchedDescriptor>::iterator HostServices::findWatched (int fd)
{
    return std::find_if (watchedDescriptors.begin(), watchedDescriptors.end(), [fd] (const WatchedDescriptor& d) { return d.fd == fd; });
}

std::vector<LogLine> HostServices::logLines() const
{
    std::lock_guard<std::mutex> lock (logMutex);
    return lines;
}

void HostServices::clearLog()
{
    std::lock_guard<std::mutex> lock (logMutex);
    lines.clear();
}

std::vector<std::string> HostServices::requestedExtensions() const
{
    std::lock_guard<std::mutex> lock (logMutex);
    return extensionQueries;
}

std::vector<ParamRescan> HostServices::paramRescanRequests() const
{
    std::lock_guard<std::mutex> lock (logMutex);
    return rescans;
}

void HostServices::resetCounters() noexcept
{
    {
        std::lock_guard<std::mutex> lock (logMutex);
        // rescans is cleared under the lock because params.rescan appends to it under the same
        // mutex; the counters below are atomics reset one by one.
        rescans.clear();
    }
    for (auto* counter : { &flushRequestCount, &restartRequestCount, &processRequestCount, &dirtyCount,
                           &latencyChangeCount, &tailChangeCount, &paramRescanCount, &paramClearCount, &guiClosedCount,
                           &callbackRequestCount })
        counter->store (0);
}

std::chrono::steady_clock::time_point HostServices::fireDueTimers()
{
    using clock = std::chrono::steady_clock;
    auto now = clock::now();

    if (attachedPlugin != nullptr)
    {
        // exchange clears the flag, so several requests made before the loop runs lead to one
        // on_main_thread call.
        if (callbackRequested.exchange (false) && attachedPlugin->on_main_thread != nullptr)
            attachedPlugin->on_main_thread (attachedPlugin);

        lookUpPluginExtensions();

        // Copy the ids first: a timer callback may register or unregister timers.
        dueTimers.clear();
        for (auto& timer : registeredTimers)
        {
            if (timer.due <= now)
            {
                // Due ids are gathered first; the plug-in's callbacks run only after this loop
                // finishes.
                dueTimers.push_back (timer.id);
                // The next due time is counted from now, not from the old due time, so a late loop
                // fires once instead of catching up; e.g. period 10 ms, due at 100, loop at 135
                // fires once and next due is 145.
                timer.due = now + std::chrono::milliseconds (timer.periodMs);
            }
        }

        // Without on_timer, due timers are still rescheduled but nothing is called.
        if (pluginTimerSupport != nullptr && pluginTimerSupport->on_timer != nullptr)
            for (auto id : dueTimers)
            {
                ++timerCallbackCount;
                pluginTimerSupport->on_timer (attachedPlugin, id);
            }
    }

    // The earliest due time over all timers, or time_point::max when there are none, which
    // waitAndServeDescriptors treats as waiting with no timeout.
    auto next = clock::time_point::max();
    for (const auto& timer : registeredTimers)
        next = std::min (next, timer.due);
    return next;
}

void HostServices::lookUpPluginExtensions()
{
    if (pluginExtensionsKnown || attachedPlugin == nullptr)
        return;
    pluginTimerSupport = static_cast<const clap_plugin_timer_support_t*> (
        attachedPlugin->get_extension (attachedPlugin, CLAP_EXT_TIMER_SUPPORT));
    pluginFdSupport = static_cast<const clap_plugin_posix_fd_support_t*> (
        attachedPlugin->get_extension (attachedPlugin, CLAP_EXT_POSIX_FD_SUPPORT));
    // The answer is cached, including null results, and never looked up again.
    pluginExtensionsKnown = true;
}

bool HostServices::waitAndServeDescriptors (std::chrono::steady_clock::time_point until, int alsoWakeOn)
{
    using clock = std::chrono::steady_clock;

    // A ready descriptor stays ready until it is served: one the plug-in cannot be told about
    // (no on_fd) would keep the loop from ever sleeping, so it is not watched.
    lookUpPluginExtensions();
    const bool canServe = pluginFdSupport != nullptr && pluginFdSupport->on_fd != nullptr;

    polled.clear();
    if (canServe)
        for (const auto& watched : watchedDescriptors)
        {
            const auto events = static_cast<short> (((watched.flags & CLAP_POSIX_FD_READ) != 0 ? POLLIN : 0)
                                                    | ((watched.flags & CLAP_POSIX_FD_WRITE) != 0 ? POLLOUT : 0));
            polled.push_back ({ watched.fd, events, 0 });
        }
    // Plug-in descriptors occupy indices 0 to ownFrom-1; the wake eventfd sits at ownFrom if it
    // exists, and alsoWakeOn is always last.
    const auto ownFrom = polled.size();
    if (wakeUpFd >= 0)
        polled.push_back ({ wakeUpFd, POLLIN, 0 });
    if (alsoWakeOn >= 0)
        polled.push_back ({ alsoWakeOn, POLLIN, 0 });

    // An exact timeout: poll's whole milliseconds would wake early and spin until the deadline.
    const auto now = clock::now();
    timespec timeout {};
    timespec* wait = nullptr;
    if (until != clock::time_point::max())
    {
        // A deadline already passed is clamped to zero, so ppoll returns at once; e.g. 2.5 s left
        // gives tv_sec 2 and tv_nsec 500000000.
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds> (std::max (until - now, clock::duration::zero()));
        timeout.tv_sec = static_cast<time_t> (left.count() / 1'000'000'000);
        timeout.tv_nsec = static_cast<long> (left.count() % 1'000'000'000);
        wait = &timeout;
    }

    // On timeout or error (including an interrupted wait) nothing is served and false is returned.
    if (ppoll (polled.data(), polled.size(), wait, nullptr) <= 0)
        return false;

    if (wakeUpFd >= 0 && (polled[ownFrom].revents & POLLIN) != 0)
    {
        uint64_t count = 0;
        // Reading resets the eventfd counter to zero, so several wakes are drained by one read and
        // the descriptor stops being readable.
        [[maybe_unused]] const auto read = ::read (wakeUpFd, &count, sizeof (count));
    }
    // polled.back() is alsoWakeOn's entry only when alsoWakeOn is valid, which is checked first.
    const bool alsoWakeOnReady = alsoWakeOn >= 0 && polled.back().revents != 0;

    if (attachedPlugin == nullptr)
        return alsoWakeOnReady;

    for (size_t i = 0; i < ownFrom; ++i)
    {
        const auto ready = polled[i].revents;
        if (ready == 0)
            continue;

        // An earlier callback may have unregistered it.
        const auto fd = polled[i].fd;
        const auto watched = findWatched (fd);
        if (watched == watchedDescriptors.end())
            continue;

        if ((ready & POLLNVAL) != 0)
        {
            // A closed descriptor stays ready for ever: stop watching it.
            reportMisuse ("descriptor " + std::to_string (fd) + " was closed while registered");
            watchedDescriptors.erase (watched);
            continue;
        }

        // ppoll's results become CLAP flags; e.g. POLLIN with POLLHUP is reported as READ and
        // ERROR.
        clap_posix_fd_flags_t flags = 0;
        if ((ready & POLLIN) != 0) flags |= CLAP_POSIX_FD_READ;
        if ((ready & POLLOUT) != 0) flags |= CLAP_POSIX_FD_WRITE;
        if ((ready & (POLLERR | POLLHUP)) != 0) flags |= CLAP_POSIX_FD_ERROR;

        ++fdCallbackCount;
        pluginFdSupport->on_fd (attachedPlugin, fd, flags);
    }
    // Tells the caller whether its own descriptor, such as the window connection, has events to
    // process.
    return alsoWakeOnReady;
}
} // namespace quorvel::host
