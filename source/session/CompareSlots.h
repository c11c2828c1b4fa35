#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "session/ParameterSnapshot.h"

// A/B comparison: two settings slots. The live slot is whatever the parameters hold; the other
// keeps what they held when the user last switched away from it or copied the live one into it.
// Until the user does either, the other slot follows the live one: the first switch changes
// nothing, and the user goes on from there.
// Saved with the session as a "SESSION" child of the state (with the preset bar's mix lock), which
// older builds carry along and ignore; a state without it gives both slots its own settings.
// The editor uses it on the message thread while a host may save or restore the session on a
// thread of its own: the slots are kept under a lock of their own, never held while parameters
// are set.
class CompareSlots
{
public:
    explicit CompareSlots (juce::AudioProcessorValueTreeState& parameters);

    // 0 for A, 1 for B.
    int getLiveSlot() const noexcept { return live.load(); }
    // Keeps the live settings in their slot and applies the other slot's as one gesture (one step
    // of the edit history).
    void switchSlot();
    // Copies the live settings into the other slot.
    void copyLiveToOther();
    // Whether the other slot holds anything but the live settings.
    bool slotsDiffer() const;

    // The "SESSION" child for the state: written only once the slots were used or the lock is on,
    // so that a session that never used them saves exactly what earlier builds saved.
    juce::ValueTree makeSessionTree (bool mixLocked) const;
    // After a state was restored: takes the slots and the lock from its "SESSION" child, if it has
    // one (damaged values give the restored settings); otherwise both slots hold the restored
    // settings and the lock is off. Returns the lock.
    bool restoreFrom (const juce::XmlElement& state);

    static inline const juce::Identifier sessionType{ "SESSION" }, slotType{ "SLOT" };

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection lock;
    std::array<ParameterSnapshot, 2> slots{};
    std::atomic<int> live{ 0 };
    // Whether the user has switched or copied since the instance began or a state without slots
    // was restored.
    bool used = false;
};
