#pragma once

#include "clap/Misuse.h"
#include "clap/MisuseLatch.h"
#include "clap/PendingMisuse.h"

#include <clap/clap_abi.h>

#include <atomic>
#include <thread>

namespace quorvel::clap
{
// The host and the extensions it offers, queried once the plug-in is initialised.
// Also the one place that reports host misuse.
class HostServices
{
public:
    explicit HostServices (const clap_host_t* host) noexcept;

    // Looks the host's extensions up; allowed from init on.
    void queryExtensions() noexcept;
    // Init runs on the main thread: its thread is the one a host without thread-check is taken to
    // call main-thread functions on. (Hosts may create plug-ins on other threads.)
    void takeCallingThreadAsMain() noexcept { mainThread.store (std::this_thread::get_id()); }

    // Lock-free on every thread: the host's thread check when it offers one, else the identity
    // of init's thread (the host's main thread, JUCE's message thread); before init, the thread
    // that made the plug-in. JUCE's own message-thread test takes a mutex that the main thread
    // also takes.
    bool isMainThread() const noexcept;
    // Without the host's thread-check we cannot tell the audio thread apart: assume yes.
    bool isAudioThread() const noexcept;

    // Reports a misuse as one line in the host's log, or on standard error when the host has
    // no log. On the main thread at once; on any other thread (the audio thread must not log)
    // it is recorded without locking and reported from the main thread later, on the callback
    // requested from the host, the next timer tick or the next main-thread call. A misuse
    // already reported is not reported again (nor a callback requested for it) until the call
    // has been made without it.
    void reportMisuse (Call call, Problem problem, const MisuseNumbers& numbers = {}) noexcept;

    // The call was made in order (its thread is checked by expectMainThread or
    // expectAudioThread): its misuse of calling order is reported again when it recurs.
    void calledInOrder (Call call) noexcept { reportedMisuse.release (call, MisuseLatch::orderProblems); }

    // Reports what other threads recorded. Main thread, or a plug-in about to be destroyed.
    void reportPendingMisuse() noexcept;

    // Thread checks at the start of an entry point: a wrong thread is reported. Main-thread
    // entry also reports what other threads recorded. Answers whether the call is on the main
    // thread: entry points whose work is unsafe anywhere else (the editor, timers, descriptors,
    // the message pump) do nothing when it is not.
    bool expectMainThread (Call call) noexcept;
    void expectAudioThread (Call call) noexcept;

    // One line in the host's log, or on standard error when the host has no log. Main thread.
    void log (clap_log_severity severity, const char* message) const noexcept;

    void requestFlush() const noexcept;
    // Tells the host to read the parameters' values again (they changed outside its events, as
    // in a state load). The host takes it on its main thread only: from any other thread the
    // request waits for the main-thread callback it asks for.
    void rescanParamValues() noexcept;
    // Main thread: passes on a rescan asked for on another thread.
    void passOnPendingRescan() noexcept;
    // Asks for on_main_thread; any thread may ask.
    void requestCallback() const noexcept;
    void requestResize (uint32_t width, uint32_t height) const noexcept;

    // A timer, or a descriptor to watch, that the host offers but refuses is logged, once for
    // each kind in the plug-in's life.
    bool registerTimer (uint32_t periodMs, clap_id& timerId) const noexcept;
    void unregisterTimer (clap_id timerId) const noexcept;

    // Descriptors the host watches for reading in its own loop (posix-fd-support).
    bool watchesDescriptors() const noexcept;
    bool watchDescriptor (int fd) const noexcept;
    void unwatchDescriptor (int fd) const noexcept;

    const clap_host_t* host = nullptr;

private:
    void writeMisuse (Call call, Problem problem, const MisuseNumbers& numbers) const noexcept;
    void reportRefusal (std::atomic<bool>& reported, const char* message) const noexcept;

    std::atomic<std::thread::id> mainThread { std::this_thread::get_id() };
    PendingMisuse pendingMisuse;
    MisuseLatch reportedMisuse;
    std::atomic<bool> rescanPending { false };
    const clap_host_log_t* hostLog = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_params_t* params = nullptr;
    const clap_host_timer_support_t* timerSupport = nullptr;
    const clap_host_posix_fd_support_t* fdSupport = nullptr;
    const clap_host_gui_t* gui = nullptr;
    mutable std::atomic<bool> timerRefusalReported { false }, descriptorRefusalReported { false };
};
} // namespace quorvel::clap
