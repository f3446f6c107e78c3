#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvel::clap
{
// The entry points a host calls, named in misuse reports.
enum class Call : uint8_t
{
    init, destroy, activate, deactivate, startProcessing, stopProcessing, reset, process, onMainThread,
    paramsCount, paramsGetInfo, paramsGetValue, paramsValueToText, paramsTextToValue, paramsFlush,
    stateSave, stateLoad,
    audioPortsCount, audioPortsGet,
    notePortsCount, notePortsGet,
    noteNameCount, noteNameGet,
    latencyGet,
    renderHasHardRealtimeRequirement, renderSet,
    trackInfoChanged,
    timerOnTimer,
    posixFdOnFd,
    guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy, guiSetScale, guiGetSize, guiCanResize,
    guiGetResizeHints, guiAdjustSize, guiSetSize, guiSetParent, guiSetTransient, guiSuggestTitle, guiShow, guiHide,
    count
};

// What was wrong with a call: its thread or its place in the calling order.
enum class Problem : uint8_t
{
    offMainThread,
    offAudioThread,
    twice,
    beforeInit,
    whileActive,
    whileNotActive,
    whileProcessing,
    withoutStartProcessing,
    withBadActivation, // numbers: sample rate, min frames, max frames
    withTooManyFrames, // numbers: frames, max frames of the activation
    withoutProcessRecord,
    withoutStereoOutput,
    withoutGui,
    whileGuiExists,
    count
};

// The figures a report quotes; unused ones stay zero.
using MisuseNumbers = std::array<double, 3>;

const char* nameOf (Call call) noexcept;

// One report line, "Quorvel Verb: host misuse: <call> called <problem>", cut to `size`.
void formatMisuse (char* buffer, size_t size, Call call, Problem problem, const MisuseNumbers& numbers) noexcept;
} // namespace quorvel::clap
