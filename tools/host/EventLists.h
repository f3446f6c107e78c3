#pragma once

#include "clap/clap_abi.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quorvel::host
{
// Events the host hands to the plug-in for one block (or one flush). Storage is reserved up
// front so that filling and reading the list on the audio thread does not allocate.
class InputEventList
{
public:
    explicit InputEventList (size_t capacity = 1024);

    void clear() noexcept;
    void addParamValue (uint32_t time, clap_id paramId, double value, void* cookie = nullptr);
    void addGestureBegin (uint32_t time, clap_id paramId);
    void addGestureEnd (uint32_t time, clap_id paramId);
    // Any event, copied; `header->size` bytes are taken.
    void addRaw (const clap_event_header_t* header);

    uint32_t size() const noexcept { return static_cast<uint32_t> (offsets.size()); }
    const clap_event_header_t* get (uint32_t index) const noexcept;

    const clap_input_events_t* clapList() const noexcept { return &list; }

private:
    void addGesture (uint32_t time, clap_id paramId, uint16_t type);
    static uint32_t listSize (const clap_input_events_t* list);
    static const clap_event_header_t* listGet (const clap_input_events_t* list, uint32_t index);

    std::vector<std::max_align_t> storage;
    size_t usedBytes = 0;
    std::vector<size_t> offsets;
    clap_input_events_t list {};
};

// One event the plug-in pushed to the host, in a flat form tests can compare.
struct RecordedEvent
{
    uint16_t spaceId = 0;
    uint16_t type = 0;
    uint32_t time = 0;
    clap_id paramId = 0;
    double value = 0.0;

    bool isParamValue() const noexcept { return spaceId == CLAP_CORE_EVENT_SPACE_ID && type == CLAP_EVENT_PARAM_VALUE; }
    bool isGestureBegin() const noexcept { return spaceId == CLAP_CORE_EVENT_SPACE_ID && type == CLAP_EVENT_PARAM_GESTURE_BEGIN; }
    bool isGestureEnd() const noexcept { return spaceId == CLAP_CORE_EVENT_SPACE_ID && type == CLAP_EVENT_PARAM_GESTURE_END; }
};

// The host's output event list: records everything the plug-in pushes.
class OutputEventRecorder
{
public:
    explicit OutputEventRecorder (size_t capacity = 1 << 17);

    void clear() noexcept { events.clear(); }
    const std::vector<RecordedEvent>& recorded() const noexcept { return events; }

    const clap_output_events_t* clapList() const noexcept { return &list; }

private:
    static bool tryPush (const clap_output_events_t* list, const clap_event_header_t* event);

    std::vector<RecordedEvent> events;
    clap_output_events_t list {};
};

// Everything the plug-in sent the host, from process on the audio thread or from flush on the
// main thread, in arrival order. Storage is reserved up front; what does not fit is dropped.
class ReceivedEventLog
{
public:
    explicit ReceivedEventLog (size_t capacity = 1 << 16);

    void append (const std::vector<RecordedEvent>& received);
    std::vector<RecordedEvent> events() const;
    void clear();

private:
    mutable std::mutex mutex;
    std::vector<RecordedEvent> log;
};
} // namespace quorvel::host
