#pragma once

#include <clap/clap_abi.h>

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

    bool isMainThread() const noexcept;
    // Without the host's thread-check we cannot tell the audio thread apart: assume yes.
    bool isAudioThread() const noexcept;

    // Writes one line to the host's log, or to standard error when the host has no log.
    // Formats into a fixed buffer: no allocation.
    void reportMisuse (const char* format, ...) const noexcept __attribute__ ((format (printf, 2, 3)));

    void requestFlush() const noexcept;
    void requestResize (uint32_t width, uint32_t height) const noexcept;

    bool registerTimer (uint32_t periodMs, clap_id& timerId) const noexcept;
    void unregisterTimer (clap_id timerId) const noexcept;

    const clap_host_t* host = nullptr;

private:
    const clap_host_log_t* log = nullptr;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_params_t* params = nullptr;
    const clap_host_timer_support_t* timerSupport = nullptr;
    const clap_host_gui_t* gui = nullptr;
};
} // namespace quorvel::clap
