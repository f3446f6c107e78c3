/*
 * Implements the host's CLAP event lists. InputEventList copies each event into one aligned byte
 * pool and keeps a vector of byte offsets sorted by event time; the plug-in reads it back through
 * the size and get function pointers installed in its clap_input_events_t. OutputEventRecorder is
 * the clap_output_events_t the plug-in pushes into, and each pushed event is flattened into a
 * RecordedEvent. ReceivedEventLog gathers batches of those records under a mutex, so either thread
 * can append, and it drops whatever no longer fits the reserved capacity.
 */
#include "EventLists.h"

#include <algorithm>
#include <cstring>

namespace quorvel::host
{
InputEventList::InputEventList (size_t capacity)
{
    // The pool is counted in max_align_t units, enough for `capacity` param-value events: the
    // division rounds down, and the extra unit covers the truncated remainder.
    storage.resize ((capacity * sizeof (clap_event_param_value_t)) / sizeof (std::max_align_t) + 1);
    offsets.reserve (capacity);
    // ctx is how the static listSize and listGet callbacks find this object, so the plug-in only
    // ever needs the clap_input_events_t.
    list.ctx = this;
    list.size = &InputEventList::listSize;
    list.get = &InputEventList::listGet;
}

void InputEventList::clear() noexcept
{
    // Only the bookkeeping is reset; storage keeps its allocation, so refilling up to the same
    // size allocates nothing.
    usedBytes = 0;
    offsets.clear();
}

void InputEventList::addRaw (const clap_event_header_t* header)
{
    // Rounds the event size up to the alignment so the next event starts aligned; e.g. with
    // 16-byte alignment a 40-byte event takes 48 bytes.
    const auto alignedSize = (header->size + alignof (std::max_align_t) - 1) & ~(alignof (std::max_align_t) - 1);
    const auto capacityBytes = storage.size() * sizeof (std::max_align_t);

    // When the event does not fit, the pool grows to twice the bytes needed. This allocates, and
    // pointers returned earlier by get no longer hold; offsets are relative to the pool's start,
    // so stored events keep their places.
    if (usedBytes + alignedSize > capacityBytes)
        storage.resize ((usedBytes + alignedSize) * 2 / sizeof (std::max_align_t) + 1);

    auto* base = reinterpret_cast<unsigned char*> (storage.data());
    // Exactly header->size bytes are copied, so the header must begin an event at least that long.
    std::memcpy (base + usedBytes, header, header->size);

    // Keep the list sorted by time; events with equal times keep their order.
    const auto position = std::upper_bound (offsets.begin(), offsets.end(), header->time,
                                            [base] (uint32_t time, size_t offset)
                                            { return time < reinterpret_cast<const clap_event_header_t*> (base + offset)->time; });
    // upper_bound puts the new offset after every event with an equal or earlier time; e.g. with
    // stored times 0, 5, 5 a new event at 5 lands at index 3.
    offsets.insert (position, usedBytes);
    // usedBytes only grows until clear, so an event's bytes never move within the pool once
    // written.
    usedBytes += alignedSize;
}

void InputEventList::addParamValue (uint32_t time, clap_id paramId, double value, void* cookie)
{
    // Value-initialised so any field not set below is zero.
    clap_event_param_value_t event {};
    event.header.size = sizeof (event);
    event.header.time = time;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.header.flags = 0;
    event.param_id = paramId;
    event.cookie = cookie;
    // In CLAP, -1 in the note, port, channel and key fields means the value applies to all of them
    // rather than to one note.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    addRaw (&event.header);
}

void InputEventList::addGestureBegin (uint32_t time, clap_id paramId)
{
    addGesture (time, paramId, CLAP_EVENT_PARAM_GESTURE_BEGIN);
}

void InputEventList::addGestureEnd (uint32_t time, clap_id paramId)
{
    addGesture (time, paramId, CLAP_EVENT_PARAM_GESTURE_END);
}

void InputEventList::addGesture (uint32_t time, clap_id paramId, uint16_t type)
{
    clap_event_param_gesture_t event {};
    event.header.size = sizeof (event);
    event.header.time = time;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = type;
    event.param_id = paramId;
    addRaw (&event.header);
}

const clap_event_header_t* InputEventList::get (uint32_t index) const noexcept
{
    // An index past the end yields nullptr, and listGet hands that same answer to the plug-in.
    if (index >= offsets.size())
        return nullptr;

    return reinterpret_cast<const clap_event_header_t*> (reinterpret_cast<const unsigned char*> (storage.data()) + offsets[index]);
}

uint32_t InputEventList::listSize (const clap_input_events_t* list)
{
    return static_cast<const InputEventList*> (list->ctx)->size();
}

const clap_event_header_t* InputEventList::listGet (const clap_input_events_t* list, uint32_t index)
{
    return static_cast<const InputEventList*> (list->ctx)->get (index);
}

OutputEventRecorder::OutputEventRecorder (size_t capacity)
{
    events.reserve (capacity);
    list.ctx = this;
    list.try_push = &OutputEventRecorder::tryPush;
}

bool OutputEventRecorder::tryPush (const clap_output_events_t* list, const clap_event_header_t* event)
{
    // A null event is refused with false and is not recorded.
    if (event == nullptr)
        return false;

    auto& self = *static_cast<OutputEventRecorder*> (list->ctx);
    RecordedEvent recorded;
    recorded.spaceId = event->space_id;
    recorded.type = event->type;
    recorded.time = event->time;

    // Only core-space param value and gesture events add a param id (and a value) to the record;
    // any other event is kept with paramId and value left at zero. The size checks keep the cast
    // from reading past what the event declares.
    if (event->space_id == CLAP_CORE_EVENT_SPACE_ID)
    {
        if (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof (clap_event_param_value_t))
        {
            const auto* value = reinterpret_cast<const clap_event_param_value_t*> (event);
            recorded.paramId = value->param_id;
            recorded.value = value->value;
        }
        else if ((event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END)
                 && event->size >= sizeof (clap_event_param_gesture_t))
        {
            recorded.paramId = reinterpret_cast<const clap_event_param_gesture_t*> (event)->param_id;
        }
    }

    // Every non-null event is accepted; pushing past the reserved capacity makes the vector
    // allocate.
    self.events.push_back (recorded);
    return true;
}

ReceivedEventLog::ReceivedEventLog (size_t capacity)
{
    log.reserve (capacity);
}

void ReceivedEventLog::append (const std::vector<RecordedEvent>& received)
{
    if (received.empty())
        return;

    std::lock_guard<std::mutex> lock (mutex);
    // room is what is left of the reserved capacity, so the insert never reallocates and the rest
    // is dropped; e.g. capacity 10, size 8 and 5 received keeps the first 2.
    const auto room = log.capacity() - log.size();
    log.insert (log.end(), received.begin(), received.begin() + static_cast<std::ptrdiff_t> (std::min (room, received.size())));
}

std::vector<RecordedEvent> ReceivedEventLog::events() const
{
    std::lock_guard<std::mutex> lock (mutex);
    // A copy taken under the lock, so callers can read it while other threads keep appending.
    return log;
}

void ReceivedEventLog::clear()
{
    std::lock_guard<std::mutex> lock (mutex);
    log.clear();
}
} // namespace quorvel::host
