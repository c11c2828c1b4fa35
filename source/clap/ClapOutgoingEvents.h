#pragma once

#include <juce_core/juce_core.h>

#include <clap/events.h>

#include <array>

// The editor's edits on their way to the host as CLAP events (gesture begin, value, gesture end):
// pushed on the thread the editor runs on, handed to the host in the next process or flush, in
// order. One writer and one reader at a time, without locks; what does not fit waits in the queue.
class ClapOutgoingEvents
{
public:
    enum class Kind : uint8_t
    {
        gestureBegin,
        value,
        gestureEnd
    };

    // False when the queue is full and the event is dropped.
    bool push (Kind kind, clap_id id, double value = 0.0) noexcept;
    bool isEmpty() const noexcept { return fifo.getNumReady() == 0; }
    // Moves the waiting events into the host's list, as many as it takes.
    void writeTo (const clap_output_events_t* out) noexcept;

private:
    struct Entry
    {
        Kind kind;
        clap_id id;
        double value;
    };

    static constexpr int capacity = 1024;
    juce::AbstractFifo fifo{ capacity };
    std::array<Entry, capacity> entries{};
};
