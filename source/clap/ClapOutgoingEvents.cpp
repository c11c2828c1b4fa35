/*
 * Queues parameter gestures and values from the editor in a fixed ring of 1024 entries, indexed by
 * a lock-free single-reader, single-writer AbstractFifo, and later turns each entry into a CLAP
 * core event on the host's output list. push claims and fills one slot; writeTo drains slots one
 * at a time, in push order.
 */
#include "clap/ClapOutgoingEvents.h"

bool ClapOutgoingEvents::push (Kind kind, clap_id id, double value) noexcept
{
    const auto write = fifo.write (1);
    // A zero-sized first block means no free slot, so nothing is stored.
    if (write.blockSize1 == 0)
        return false;
    entries[static_cast<size_t> (write.startIndex1)] = { kind, id, value };
    return true;
}

void ClapOutgoingEvents::writeTo (const clap_output_events_t* out) noexcept
{
    if (out == nullptr)
        return;
    while (fifo.getNumReady() > 0)
    {
        int start = 0, size = 0, unused = 0, unusedSize = 0;
        fifo.prepareToRead (1, start, size, unused, unusedSize);
        const auto& entry = entries[static_cast<size_t> (start)];
        bool taken = false;
        if (entry.kind == Kind::value)
        {
            clap_event_param_value_t event{};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = entry.id;
            // -1 in each of these fields makes the change apply to the whole parameter, not to one
            // note, port, channel or key.
            event.note_id = event.port_index = event.channel = event.key = -1;
            event.value = entry.value;
            taken = out->try_push (out, &event.header);
        }
        else
        {
            const auto type = entry.kind == Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
            clap_event_param_gesture_t event{};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, static_cast<uint16_t> (type), 0 };
            event.param_id = entry.id;
            taken = out->try_push (out, &event.header);
        }
        // A refused event is not marked read, so it and all later entries stay queued, in order,
        // for the next writeTo.
        if (!taken)
            return;
        fifo.finishedRead (1);
    }
}
