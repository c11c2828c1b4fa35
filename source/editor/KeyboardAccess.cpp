/*
 * Builds the keyboard path through the panel. The constructor finds each control of readingOrder
 * by its component ID, sets its accessible title and description, and keeps it in controls, in
 * order. createTraverser hands that list to a traverser for Tab and Shift+Tab, and keyPressed
 * turns Space into a click. A desktop focus listener moves the focus ring. controlHolding links
 * them all by mapping any focused component, such as a text editor inside a knob, back to its
 * listed control.
 */
#include "editor/KeyboardAccess.h"

#include <algorithm>
#include <utility>

#include "editor/TessalKnob.h"

namespace
{
// Searches depth-first, checking each child before moving on to later siblings. With duplicate
// IDs, the first one found in that order wins; nullptr when none matches.
juce::Component* findByID (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findByID (*child, id))
            return found;
    }
    return nullptr;
}

// The reading order as a traverser: next and previous wrap round, passing over what cannot take
// the focus now (a disabled button); a component inside a control (the text editor of a knob's
// value box) counts as that control.
class ReadingOrderTraverser : public juce::ComponentTraverser
{
public:
    ReadingOrderTraverser (std::vector<juce::Component*> order, std::function<juce::Component*(juce::Component*)> holding)
        : controls (std::move (order)), controlHolding (std::move (holding))
    {
    }

    juce::Component* getDefaultComponent (juce::Component*) override { return controls.empty() ? nullptr : controls.front(); }
    juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }
    std::vector<juce::Component*> getAllComponents (juce::Component*) override { return controls; }

private:
    juce::Component* step (juce::Component* current, int direction) const
    {
        if (controls.empty())
            return nullptr;
        // current is mapped to its control first. If it has none, next goes to the first control
        // and previous to the last.
        const auto at = std::find (controls.begin(), controls.end(), controlHolding (current));
        if (at == controls.end())
            return direction > 0 ? controls.front() : controls.back();
        const auto count = (long) controls.size();
        auto next = at - controls.begin();
        // At most one full lap, skipping disabled or hidden controls. With three controls,
        // starting at index 0 with direction −1, (0 − 1 + 3) % 3 = 2 is tried first. Returns
        // nullptr if no control can take the focus.
        for (long tried = 0; tried < count; ++tried)
        {
            next = (next + direction + count) % count;
            if (auto* control = controls[(size_t) next]; control->isEnabled() && control->isShowing())
                return control;
        }
        return nullptr;
    }

    std::vector<juce::Component*> controls;
    std::function<juce::Component*(juce::Component*)> controlHolding;
};
} // namespace

// Built once on first use and shared, so the constructor, and through it the traverser, follow
// this order.
const std::vector<const char*>& KeyboardAccess::readingOrder()
{
    static const std::vector<const char*> order{
        "bank",   "preset",   "previous",  "next",     "save",       "load",    "delete", "zoom",
        "donate", "slotA",    "slotB",     "copySlot", "undo",       "redo",    "type",   "decay",
        "size",   "preDelay", "character", "damping",  "modulation", "width",   "freeze", "clearTail",
        "smart",  "strength", "duck",      "lowCut",   "highCut",    "mixLock", "mix",    "outputGain",
    };
    return order;
}

KeyboardAccess::KeyboardAccess (juce::Component& p) : panel (p)
{
    // What a control's own text leaves unsaid.
    const std::pair<const char*, const char*> titles[] = {
        { "bank", "Preset bank" },
        { "preset", "Preset" },
        { "previous", "Previous preset" },
        { "next", "Next preset" },
        { "zoom", "Zoom" },
        { "slotA", "Settings A" },
        { "slotB", "Settings B" },
        { "copySlot", "Copy the settings to the other slot" },
        { "clearTail", "Clear the tail" },
    };
    for (const auto* id : readingOrder())
    {
        auto* found = findByID (panel, id);
        // A missing ID stops a debug build; a release build leaves that control out of the order.
        jassert (found != nullptr);
        if (found == nullptr)
            continue;
        // For a knob, the dial takes the focus in its place, and the knob's label is hidden from
        // assistive technology.
        if (auto* knob = dynamic_cast<TessalKnob*> (found))
        {
            knob->label.setAccessible (false);
            found = &knob->slider;
        }
        for (const auto& [titledID, title] : titles)
            if (juce::String (titledID) == id)
                found->setTitle (title);
        // Only components that are tooltip clients get a description.
        if (auto* tooltipped = dynamic_cast<juce::TooltipClient*> (found))
            found->setDescription (tooltipped->getTooltip());
        found->setWantsKeyboardFocus (true);
        controls.push_back (found);
    }
    // Captions that only repeat the titles of the boxes beside them.
    for (const auto* id : { "presetCaption", "zoomCaption" })
        if (auto* caption = findByID (panel, id))
            caption->setAccessible (false);
    // Registered for this object's lifetime; the destructor removes it.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardAccess::~KeyboardAccess() { juce::Desktop::getInstance().removeFocusChangeListener (this); }

std::unique_ptr<juce::ComponentTraverser> KeyboardAccess::createTraverser() const
{
    // The lambda captures this, so the traverser must not outlive this object; it keeps its own
    // copy of the control list.
    return std::make_unique<ReadingOrderTraverser> (controls, [this] (juce::Component* c) { return controlHolding (c); });
}

juce::Component* KeyboardAccess::controlHolding (juce::Component* component) const
{
    // Walks up from component and stops at the panel, so anything outside the panel maps to
    // nullptr.
    for (auto* c = component; c != nullptr && c != &panel; c = c->getParentComponent())
        if (std::find (controls.begin(), controls.end(), c) != controls.end())
            return c;
    return nullptr;
}

bool KeyboardAccess::keyPressed (const juce::KeyPress& key) const
{
    if (key != juce::KeyPress (juce::KeyPress::spaceKey))
        return false;
    auto* button = dynamic_cast<juce::Button*> (controlHolding (juce::Component::getCurrentlyFocusedComponent()));
    // When no button has the focus, or the button is disabled, this returns false, so the key is
    // left for other handlers.
    if (button == nullptr || !button->isEnabled())
        return false;
    button->triggerClick();
    return true;
}

void KeyboardAccess::globalFocusChanged (juce::Component* focused)
{
    auto* control = controlHolding (focused);
    // The ring is the control's bounds in panel coordinates, grown by 4 on each side. onRingMoved
    // is called only when the ring actually changes.
    const auto bounds =
        control != nullptr ? panel.getLocalArea (control, control->getLocalBounds()).expanded (4) : juce::Rectangle<int>();
    if (bounds == ringBounds)
        return;
    ringBounds = bounds;
    if (onRingMoved)
        onRingMoved();
}
