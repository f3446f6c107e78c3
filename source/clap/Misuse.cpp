/*
 * Turns a Call and a Problem into one report line. Both tables are indexed by enum value, so their
 * order must follow the enums; the static_asserts catch a count mismatch but not a reordering.
 * formatMisuse writes the call prefix first, then appends the problem text, used as a printf
 * format over the three numbers.
 */
#include "clap/Misuse.h"

#include <cstdio>

namespace quorvel::clap
{
namespace
{
constexpr const char* callNames[] = {
    "init", "destroy", "activate", "deactivate", "start_processing", "stop_processing", "reset", "process",
    "on_main_thread",
    "params.count", "params.get_info", "params.get_value", "params.value_to_text", "params.text_to_value",
    "params.flush",
    "state.save", "state.load",
    "audio_ports.count", "audio_ports.get",
    "note_ports.count", "note_ports.get",
    "note_name.count", "note_name.get",
    "latency.get",
    "render.has_hard_realtime_requirement", "render.set",
    "track_info.changed",
    "timer_support.on_timer",
    "posix_fd_support.on_fd",
    "gui.is_api_supported", "gui.get_preferred_api", "gui.create", "gui.destroy", "gui.set_scale", "gui.get_size",
    "gui.can_resize", "gui.get_resize_hints", "gui.adjust_size", "gui.set_size", "gui.set_parent",
    "gui.set_transient", "gui.suggest_title", "gui.show", "gui.hide",
};
static_assert (std::size (callNames) == static_cast<size_t> (Call::count));

// printf formats over the three numbers of a report.
constexpr const char* problemTexts[] = {
    "off the main thread",
    "off the audio thread",
    "twice",
    "before init",
    "while active",
    "while not active",
    "while processing",
    "without start_processing",
    "with sample rate %g and frame counts %.0f..%.0f",
    "with %.0f frames, more than the %.0f given to activate",
    "without a process record",
    "without a stereo 32-bit output",
    "without a created gui",
    "while a gui exists",
};
static_assert (std::size (problemTexts) == static_cast<size_t> (Problem::count));
} // namespace

const char* nameOf (Call call) noexcept
{
    // Nothing checks the bounds: call must be below Call::count.
    return callNames[static_cast<size_t> (call)];
}

void formatMisuse (char* buffer, size_t size, Call call, Problem problem, const MisuseNumbers& numbers) noexcept
{
    const int prefix = std::snprintf (buffer, size, "Quorvel Verb: host misuse: %s called ", nameOf (call));
    // A failed or truncated prefix leaves the buffer as snprintf left it, with nothing appended; a
    // size of 20, for example, cuts inside the 27-character fixed prefix.
    if (prefix < 0 || static_cast<size_t> (prefix) >= size)
        return;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Formats without conversions ignore the extra numbers; withBadActivation reads all three, and
    // withTooManyFrames reads the first two.
    std::snprintf (buffer + prefix, size - static_cast<size_t> (prefix), problemTexts[static_cast<size_t> (problem)],
                   numbers[0], numbers[1], numbers[2]);
#pragma GCC diagnostic pop
}
} // namespace quorvel::clap
