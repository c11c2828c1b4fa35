#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>

#include "session/ParameterSnapshot.h"

// The editor's undo history. Every change made in the editor is a gesture on the parameters it
// moves (a knob drag from press to release, a typed value, a type button, the SMART switch; a
// preset or an A/B switch is one gesture over all the parameters it sets), and every gesture is
// one step holding the fifteen values before and after it. Host automation sets values without a
// gesture and stays out. The processor keeps it for its whole life, so an editor closed and opened
// again finds it; it is never saved. Message thread only.
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    // At least this many steps are kept; older ones are forgotten.
    static constexpr size_t capacity = 128;

    explicit EditHistory (juce::AudioProcessorValueTreeState& parameters);
    ~EditHistory() override;

    bool canUndo() const noexcept { return !undoSteps.empty(); }
    bool canRedo() const noexcept { return !redoSteps.empty(); }
    size_t getNumUndoSteps() const noexcept { return undoSteps.size(); }
    // Sets the parameters back to before the last step (forward again for redo), as one gesture
    // that is not itself recorded; false when there is nothing to undo (redo).
    bool undo();
    bool redo();

private:
    struct Step
    {
        ParameterSnapshot before, after;
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    bool move (std::deque<Step>& from, std::deque<Step>& to, bool back);

    juce::AudioProcessorValueTreeState& parameters;
    std::deque<Step> undoSteps, redoSteps;
    ParameterSnapshot beforeGesture{};
    int openGestures = 0;
    bool applying = false;
};
