#pragma once

#include <juce_core/juce_core.h>

// One value handed from the audio thread to the message thread. The writer only ever tries the
// lock and drops a publication rather than wait; the reader holds the lock for as long as it reads.
template <typename Value>
class LatestValue
{
public:
    // Audio thread: calls write (value) unless the reader holds the value; true when it did.
    template <typename Write>
    bool tryWrite (Write&& write) noexcept
    {
        const juce::SpinLock::ScopedTryLockType lock (spin);
        if (!lock.isLocked())
            return false;
        write (value);
        return true;
    }

    // Message thread: calls read (value) with the writer kept out meanwhile.
    template <typename Read>
    void read (Read&& readValue) const
    {
        const juce::SpinLock::ScopedLockType lock (spin);
        readValue (value);
    }

    Value copy() const
    {
        const juce::SpinLock::ScopedLockType lock (spin);
        return value;
    }

private:
    mutable juce::SpinLock spin;
    Value value{};
};
