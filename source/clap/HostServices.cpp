/*
 * Wraps the host pointer. Host extensions are looked up once, and each service checks both the
 * extension and its function pointer, doing nothing or returning false when either is missing.
 * Thread checks prefer the host's thread-check extension and fall back to a stored thread id.
 * Misuse goes through a latch, so each call and problem pair is written once until the call is
 * next made correctly. Off the main thread, a misuse is recorded in pendingMisuse and a callback
 * is requested. A parameter rescan asked for off the main thread waits in rescanPending the same
 * way.
 */
#include "clap/HostServices.h"

#include <cstdio>

namespace quorvel::clap
{
namespace
{
template <typename Extension>
const Extension* hostExtension (const clap_host_t* host, const char* id) noexcept
{
    // With no host or no get_extension, every extension stays null, and all services below fall
    // back.
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;
    return static_cast<const Extension*> (host->get_extension (host, id));
}
} // namespace

HostServices::HostServices (const clap_host_t* h) noexcept : host (h) {}

void HostServices::queryExtensions() noexcept
{
    hostLog = hostExtension<clap_host_log_t> (host, CLAP_EXT_LOG);
    threadCheck = hostExtension<clap_host_thread_check_t> (host, CLAP_EXT_THREAD_CHECK);
    params = hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS);
    timerSupport = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
    fdSupport = hostExtension<clap_host_posix_fd_support_t> (host, CLAP_EXT_POSIX_FD_SUPPORT);
    gui = hostExtension<clap_host_gui_t> (host, CLAP_EXT_GUI);
}

[[gnu::hot]] bool HostServices::isMainThread() const noexcept
{
    // The host's answer wins. Without it, the id stored by takeCallingThreadAsMain is used, or the
    // constructor's thread before init.
    if (threadCheck != nullptr && threadCheck->is_main_thread != nullptr)
        return threadCheck->is_main_thread (host);
    return std::this_thread::get_id() == mainThread.load (std::memory_order_relaxed);
}

[[gnu::hot]] bool HostServices::isAudioThread() const noexcept
{
    if (threadCheck != nullptr && threadCheck->is_audio_thread != nullptr)
        return threadCheck->is_audio_thread (host);
    // Without thread-check every thread counts as the audio thread, so expectAudioThread never
    // reports then.
    return true;
}

void HostServices::reportMisuse (Call call, Problem problem, const MisuseNumbers& numbers) noexcept
{
    // A misuse already latched writes nothing and requests no callback.
    if (! reportedMisuse.latch (call, problem))
        return;

    if (isMainThread())
    {
        reportPendingMisuse(); // earlier ones first
        writeMisuse (call, problem, numbers);
        return;
    }

    // Off the main thread nothing is logged. The record is written later from the main thread,
    // through expectMainThread or reportPendingMisuse.
    if (pendingMisuse.record (call, problem, numbers) && host != nullptr && host->request_callback != nullptr)
        host->request_callback (host);
}

void HostServices::reportPendingMisuse() noexcept
{
    pendingMisuse.takeAll ([this] (Call call, Problem problem, const MisuseNumbers& numbers)
                           { writeMisuse (call, problem, numbers); });
}

bool HostServices::expectMainThread (Call call) noexcept
{
    if (isMainThread())
    {
        // A correct main-thread call releases the off-thread latch, so a later wrong-thread call
        // of the same kind is reported again.
        reportedMisuse.release (call, bitOf (Problem::offMainThread));
        reportPendingMisuse();
        return true;
    }
    reportMisuse (call, Problem::offMainThread);
    return false;
}

[[gnu::hot]] void HostServices::expectAudioThread (Call call) noexcept
{
    if (isAudioThread())
        reportedMisuse.release (call, bitOf (Problem::offAudioThread));
    else
        reportMisuse (call, Problem::offAudioThread);
}

void HostServices::writeMisuse (Call call, Problem problem, const MisuseNumbers& numbers) const noexcept
{
    // A fixed stack buffer keeps writing a report free of allocation.
    char message[512];
    formatMisuse (message, sizeof (message), call, problem, numbers);
    log (CLAP_LOG_HOST_MISBEHAVING, message);
}

void HostServices::log (clap_log_severity severity, const char* message) const noexcept
{
    if (hostLog != nullptr && hostLog->log != nullptr)
        hostLog->log (host, severity, message);
    else
        std::fprintf (stderr, "%s\n", message);
}

void HostServices::reportRefusal (std::atomic<bool>& reported, const char* message) const noexcept
{
    // exchange lets only the first refusal of each kind log, even when several threads race.
    if (! reported.exchange (true))
        log (CLAP_LOG_WARNING, message);
}

void HostServices::requestFlush() const noexcept
{
    if (params != nullptr && params->request_flush != nullptr)
        params->request_flush (host);
}

void HostServices::rescanParamValues() noexcept
{
    if (isMainThread())
    {
        // The flag is cleared before rescanning, so a request from another thread that arrives
        // during the rescan sets it again and asks for its own callback.
        rescanPending = false;
        if (params != nullptr && params->rescan != nullptr)
            params->rescan (host, CLAP_PARAM_RESCAN_VALUES);
        return;
    }

    // Only the first off-thread request asks for a callback, until the main thread passes it on.
    if (! rescanPending.exchange (true))
        requestCallback();
}

void HostServices::passOnPendingRescan() noexcept
{
    if (rescanPending.load())
        rescanParamValues();
}

void HostServices::requestCallback() const noexcept
{
    if (host != nullptr && host->request_callback != nullptr)
        host->request_callback (host);
}

void HostServices::requestResize (uint32_t width, uint32_t height) const noexcept
{
    if (gui != nullptr && gui->request_resize != nullptr)
        gui->request_resize (host, width, height);
}

bool HostServices::registerTimer (uint32_t periodMs, clap_id& timerId) const noexcept
{
    if (timerSupport == nullptr || timerSupport->register_timer == nullptr)
        return false;
    if (timerSupport->register_timer (host, periodMs, &timerId))
        return true;
    reportRefusal (timerRefusalReported, "Quorvel Verb: the host refused to register a timer");
    return false;
}

void HostServices::unregisterTimer (clap_id timerId) const noexcept
{
    if (timerSupport != nullptr && timerSupport->unregister_timer != nullptr)
        timerSupport->unregister_timer (host, timerId);
}

bool HostServices::watchesDescriptors() const noexcept
{
    // Both register and unregister are required, so any descriptor that was watched can also be
    // unwatched.
    return fdSupport != nullptr && fdSupport->register_fd != nullptr && fdSupport->unregister_fd != nullptr;
}

bool HostServices::watchDescriptor (int fd) const noexcept
{
    if (! watchesDescriptors())
        return false;
    if (fdSupport->register_fd (host, fd, CLAP_POSIX_FD_READ))
        return true;
    reportRefusal (descriptorRefusalReported, "Quorvel Verb: the host refused to watch a descriptor");
    return false;
}

void HostServices::unwatchDescriptor (int fd) const noexcept
{
    if (watchesDescriptors())
        fdSupport->unregister_fd (host, fd);
}
} // namespace quorvel::clap
