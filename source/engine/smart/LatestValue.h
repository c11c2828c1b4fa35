#pragma once

#include <atomic>
#include <thread>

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
        if (locked.exchange (true, std::memory_order_acquire))
            return false;
        write (value);
        locked.store (false, std::memory_order_release);
        return true;
    }

    // Message thread: calls read (value) with the writer kept out meanwhile.
    template <typename Read>
    void read (Read&& readValue) const
    {
        const Reading reading (locked);
        readValue (value);
    }

    Value copy() const
    {
        const Reading reading (locked);
        return value;
    }

private:
    // The reader's hold: the writer holds the lock only while it copies a value in, so the reader
    // waits at most that long, yielding meanwhile.
    struct Reading
    {
        explicit Reading (std::atomic<bool>& lockFlag) noexcept : flag (lockFlag)
        {
            while (flag.exchange (true, std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~Reading() { flag.store (false, std::memory_order_release); }
        Reading (const Reading&) = delete;
        Reading& operator= (const Reading&) = delete;
        std::atomic<bool>& flag;
    };

    mutable std::atomic<bool> locked{ false };
    Value value{};
};
