/*
 * Holds two parameter snapshots for A/B comparison and writes them to, or reads them from, the
 * SESSION child of the saved state. Each method copies snapshots under the lock, and switchSlot
 * applies the chosen one only after releasing it.
 */
#include "session/CompareSlots.h"

#include "session/XmlReading.h"

#include <cmath>

CompareSlots::CompareSlots (juce::AudioProcessorValueTreeState& state) : parameters (state)
{
    slots[0] = slots[1] = takeSnapshot (parameters);
}

void CompareSlots::switchSlot()
{
    ParameterSnapshot other;
    {
        const juce::ScopedLock held (lock);
        slots[(size_t) live.load()] = takeSnapshot (parameters);
        // On first use the other slot takes the live values too: with A live and nothing used yet,
        // switching to B reapplies the same values.
        if (!used)
            slots[(size_t) (1 - live)] = slots[(size_t) live.load()];
        used = true;
        live = 1 - live;
        other = slots[(size_t) live.load()];
    }
    applySnapshot (parameters, other);
}

void CompareSlots::copyLiveToOther()
{
    const juce::ScopedLock held (lock);
    slots[(size_t) (1 - live)] = takeSnapshot (parameters);
    used = true;
}

bool CompareSlots::slotsDiffer() const
{
    const juce::ScopedLock held (lock);
    return used && slots[(size_t) (1 - live)] != takeSnapshot (parameters);
}

juce::ValueTree CompareSlots::makeSessionTree (bool mixLocked) const
{
    const juce::ScopedLock held (lock);
    // Returns an empty, invalid tree when there is nothing worth saving.
    if (!mixLocked && !used)
        return {};
    juce::ValueTree session (sessionType);
    session.setProperty ("mixLock", mixLocked ? 1 : 0, nullptr);
    session.setProperty ("liveSlot", live == 0 ? "A" : "B", nullptr);
    const auto liveValues = takeSnapshot (parameters);
    for (int slot = 0; slot < 2; ++slot)
    {
        // The live slot's stored copy is refreshed only on a switch, so the current parameters are
        // written in its place.
        const auto& values = slot == live ? liveValues : slots[(size_t) slot];
        juce::ValueTree tree (slotType);
        tree.setProperty ("name", slot == 0 ? "A" : "B", nullptr);
        // Real values, as the parameters' own children hold them.
        for (size_t i = 0; i < values.size(); ++i)
            tree.setProperty (
                ParameterIDs::all[i], parameters.getParameter (ParameterIDs::all[i])->convertFrom0to1 (values[i]), nullptr);
        session.appendChild (tree, nullptr);
    }
    return session;
}

bool CompareSlots::restoreFrom (const juce::XmlElement& state)
{
    const auto current = takeSnapshot (parameters);
    const juce::ScopedLock held (lock);
    slots[0] = slots[1] = current;
    live = 0;
    const auto* session = state.getChildByName (sessionType);
    used = session != nullptr;
    if (session == nullptr)
        return false;
    // Any value other than "B", a missing one included, makes A live.
    live = session->getStringAttribute ("liveSlot") == "B" ? 1 : 0;
    for (const auto* tree : session->getChildWithTagNameIterator (slotType))
    {
        const auto name = tree->getStringAttribute ("name");
        const int slot = name == "A" ? 0 : (name == "B" ? 1 : -1);
        if (slot < 0 || slot == live)
            continue; // the live slot is what the parameters were restored to
        for (size_t i = 0; i < current.size(); ++i)
        {
            // A missing or non-finite attribute falls back, through the NaN default, to the
            // restored value of that parameter.
            const double real = readNumberAttribute (*tree, ParameterIDs::all[i], std::nan (""));
            slots[(size_t) slot][i] =
                std::isfinite (real) ? parameters.getParameter (ParameterIDs::all[i])->convertTo0to1 ((float) real) : current[i];
        }
    }
    // The lock is on only for the exact string "1".
    return session->getStringAttribute ("mixLock") == "1";
}
