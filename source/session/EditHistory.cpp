/*
 * Records one undo step per editor gesture by listening to the gesture start and end of each
 * parameter in ParameterIDs::all, and replays the stored before or after snapshot for undo and
 * redo.
 */
#include "session/EditHistory.h"

EditHistory::EditHistory (juce::AudioProcessorValueTreeState& state) : parameters (state)
{
    for (const auto* id : ParameterIDs::all)
        parameters.getParameter (id)->addListener (this);
}

EditHistory::~EditHistory()
{
    for (const auto* id : ParameterIDs::all)
        parameters.getParameter (id)->removeListener (this);
}

// Gestures may overlap (a preset opens one on every parameter): the step spans from the first
// opening to the last closing.
void EditHistory::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (applying)
        return;
    if (gestureIsStarting)
    {
        if (openGestures++ == 0)
            beforeGesture = takeSnapshot (parameters);
        return;
    }
    // An end with no gesture open is ignored.
    if (openGestures == 0 || --openGestures > 0)
        return;
    const auto after = takeSnapshot (parameters);
    if (after == beforeGesture)
        return; // a click that moved nothing
    undoSteps.push_back ({ beforeGesture, after });
    // The 129th step drops the oldest one, and any new step empties the redo list.
    if (undoSteps.size() > capacity)
        undoSteps.pop_front();
    redoSteps.clear();
}

bool EditHistory::move (std::deque<Step>& from, std::deque<Step>& to, bool back)
{
    // Refused while a gesture is open, so a replay cannot land inside a step that is still being
    // recorded.
    if (from.empty() || openGestures > 0)
        return false;
    const auto step = from.back();
    from.pop_back();
    to.push_back (step);
    // Set for the replay only, so the gestures it opens are not recorded.
    const juce::ScopedValueSetter<bool> notRecorded (applying, true);
    applySnapshot (parameters, back ? step.before : step.after);
    return true;
}

bool EditHistory::undo() { return move (undoSteps, redoSteps, true); }
bool EditHistory::redo() { return move (redoSteps, undoSteps, false); }
