#pragma once

#include "clap/clap_abi.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvel::host
{
struct LogLine
{
    clap_log_severity severity;
    std::string message;
    bool fromMainThread = false; // the thread the plug-in logged on
};

struct ParamRescan
{
    clap_param_rescan_flags flags;
    bool fromMainThread = false;
};

struct RegisteredTimer
{
    clap_id id;
    uint32_t periodMs;
    std::chrono::steady_clock::time_point due;
};

struct WatchedDescriptor
{
    int fd;
    clap_posix_fd_flags_t flags;
};

// What the host offers besides the extensions every instance gets.
struct HostOptions
{
    // posix-fd-support: the host's loop watches the plug-in's descriptors. Without it a plug-in
    // must make do with timers.
    bool watchDescriptors = true;
    // timer-support: the host fires the plug-in's timers.
    bool offerTimers = true;
    // The host's X connection has an error handler of its own, and the window-manager atoms that
    // toolkits look up exist (as under a window manager). Without it, as in many xcb and Qt hosts,
    // an X error on any Xlib connection of the process ends it.
    bool handlesXErrors = true;
    // Timers and descriptors registered before the plug-in's init has returned are refused, as
    // hosts that look up the plug-in's extensions only then do.
    bool refusesRegistrationsDuringInit = true;
    // Offers timer-support and posix-fd-support but refuses every timer and descriptor, as hosts
    // that run out of them do.
    bool refusesEveryRegistration = false;
    // thread-check: the plug-in can ask which thread it is called on. Without it, a plug-in must
    // work out its main thread itself.
    bool offerThreadCheck = true;
    // The plug-in is created on a loader thread of the host's (creation is thread-safe in CLAP);
    // init and everything after it run on the main thread as usual.
    bool createsOnLoaderThread = false;
};

// The clap_host_t one plug-in instance talks to, with every host extension we serve. It records
// what the plug-in asks for, so tests and the command line can report it.
class HostServices
{
public:
    explicit HostServices (HostOptions options = {});
    ~HostServices();

    HostServices (const HostServices&) = delete;
    HostServices& operator= (const HostServices&) = delete;

    const clap_host_t* clapHost() const noexcept { return &host; }

    const HostOptions& hostOptions() const noexcept { return options; }

    // The instance whose timers, descriptors and main-thread callbacks this host serves.
    void attachPlugin (const clap_plugin_t* plugin) noexcept
    {
        attachedPlugin = plugin;
        pluginExtensionsKnown = false;
        pluginTimerSupport = nullptr;
        pluginFdSupport = nullptr;
        pluginInitialised = false;
    }
    // The attached plug-in's init has returned.
    void initReturned() noexcept { pluginInitialised = true; }
    // Registrations made before init had returned (refused when the options say so).
    int registrationsBeforeInit() const noexcept { return earlyRegistrationCount; }

    void setAudioThread (std::thread::id id) noexcept { audioThreadId.store (id); }
    bool isMainThread() const noexcept { return std::this_thread::get_id() == mainThreadId; }
    bool isAudioThread() const noexcept { return std::this_thread::get_id() == audioThreadId.load(); }

    // Log lines the plug-in sent, in order (also echoed to standard error unless silenced).
    std::vector<LogLine> logLines() const;
    void clearLog();
    void setEchoLog (bool shouldEcho) noexcept { echoLog = shouldEcho; }
    // The names of the extensions the plug-in asked the host for.
    std::vector<std::string> requestedExtensions() const;

    int flushRequests() const noexcept { return flushRequestCount.load(); }
    // Main thread: whether a flush was asked for since the last call; clears the request.
    bool takeFlushRequest() noexcept { return flushRequested.exchange (false); }
    int restartRequests() const noexcept { return restartRequestCount.load(); }
    int processRequests() const noexcept { return processRequestCount.load(); }
    int callbackRequests() const noexcept { return callbackRequestCount.load(); }
    int stateDirtyMarks() const noexcept { return dirtyCount.load(); }
    int latencyChanges() const noexcept { return latencyChangeCount.load(); }
    int tailChanges() const noexcept { return tailChangeCount.load(); }
    int paramRescans() const noexcept { return paramRescanCount.load(); }
    // The plug-in's params.rescan calls since the counters were last reset, in order.
    std::vector<ParamRescan> paramRescanRequests() const;
    int paramClears() const noexcept { return paramClearCount.load(); }
    int guiClosedReports() const noexcept { return guiClosedCount.load(); }
    void resetCounters() noexcept;

    // Resize requests from the editor, in order. The handler (the host's window) decides.
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests() const { return resizes; }
    void setResizeHandler (std::function<bool (uint32_t, uint32_t)> handler) { resizeHandler = std::move (handler); }

    const std::vector<RegisteredTimer>& timers() const noexcept { return registeredTimers; }
    const std::vector<WatchedDescriptor>& descriptors() const noexcept { return watchedDescriptors; }
    // on_fd calls made so far.
    uint64_t descriptorCallbacks() const noexcept { return fdCallbackCount; }
    // on_timer calls made so far.
    uint64_t timerCallbacks() const noexcept { return timerCallbackCount; }

    // Whether the plug-in asked for a main-thread callback that has not run yet.
    bool callbackPending() const noexcept { return callbackRequested.load(); }

    // Main thread: fires due timers and a pending main-thread callback. Returns the time of
    // the next due timer (time_point::max() when there is none).
    std::chrono::steady_clock::time_point fireDueTimers();

    // Main thread: sleeps until one of the plug-in's descriptors is ready, the plug-in asks for
    // a callback or a flush (from any thread), `alsoWakeOn` (a descriptor of the caller's; -1
    // for none) is readable, or `until` comes; then calls on_fd for each ready descriptor.
    // Returns whether `alsoWakeOn` was readable.
    bool waitAndServeDescriptors (std::chrono::steady_clock::time_point until, int alsoWakeOn = -1);

private:
    static const void* getExtension (const clap_host_t*, const char* id);
    static void requestRestart (const clap_host_t*);
    static void requestProcess (const clap_host_t*);
    static void requestCallback (const clap_host_t*);
    void wakeMainLoop() noexcept;
    void lookUpPluginExtensions();

    static HostServices& self (const clap_host_t* h) { return *static_cast<HostServices*> (h->host_data); }
    void reportMisuse (const std::string& message);
    void expectMainThread (const char* call);
    // Reports and counts a registration made before init returned; true when it is refused.
    bool refuseBeforeInit (const char* call);
    std::vector<WatchedDescriptor>::iterator findWatched (int fd);

    clap_host_t host {};
    std::thread::id mainThreadId;
    std::atomic<std::thread::id> audioThreadId {};
    const clap_plugin_t* attachedPlugin = nullptr;
    // Looked up once the plug-in is initialised (asking before init is not allowed).
    bool pluginExtensionsKnown = false;
    bool pluginInitialised = false;
    int earlyRegistrationCount = 0;
    const clap_plugin_timer_support_t* pluginTimerSupport = nullptr;
    const clap_plugin_posix_fd_support_t* pluginFdSupport = nullptr;

    mutable std::mutex logMutex;
    std::vector<LogLine> lines;
    std::vector<std::string> extensionQueries;
    std::vector<ParamRescan> rescans;
    bool echoLog = true;

    std::atomic<int> flushRequestCount { 0 }, restartRequestCount { 0 }, processRequestCount { 0 },
        dirtyCount { 0 }, latencyChangeCount { 0 }, tailChangeCount { 0 }, paramRescanCount { 0 },
        paramClearCount { 0 }, guiClosedCount { 0 }, callbackRequestCount { 0 };
    std::atomic<bool> callbackRequested { false }, flushRequested { false };

    std::vector<std::pair<uint32_t, uint32_t>> resizes;
    std::function<bool (uint32_t, uint32_t)> resizeHandler;

    std::vector<RegisteredTimer> registeredTimers;
    clap_id nextTimerId = 1;

    HostOptions options;
    std::vector<WatchedDescriptor> watchedDescriptors;
    std::vector<pollfd> polled;
    std::vector<clap_id> dueTimers;
    uint64_t fdCallbackCount = 0;
    uint64_t timerCallbackCount = 0;
    int wakeUpFd = -1; // an eventfd: written by any thread that needs the main loop to run

    static const clap_host_log_t logExtension;
    static const clap_host_thread_check_t threadCheckExtension;
    static const clap_host_params_t paramsExtension;
    static const clap_host_state_t stateExtension;
    static const clap_host_gui_t guiExtension;
    static const clap_host_timer_support_t timerExtension;
    static const clap_host_posix_fd_support_t fdExtension;
    static const clap_host_latency_t latencyExtension;
    static const clap_host_tail_t tailExtension;
    static const clap_host_audio_ports_t audioPortsExtension;
    static const clap_host_track_info_t trackInfoExtension;
};
} // namespace quorvel::host
