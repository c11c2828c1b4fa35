/*
 * Builds the preset bar's alert windows and hands them back without showing them, for the caller
 * to own and launch. Every dialog goes through makeDialog, which anchors it, applies the
 * look-and-feel and copies the message into the accessible description. makeQuestion adds a yes
 * button and Cancel on top of that. Only the name dialog uses focusWhenShown, which retries on
 * timers until its field has the keyboard.
 */
#include "editor/EditorDialogs.h"

namespace
{
std::unique_ptr<juce::AlertWindow> makeDialog (juce::Component& anchor,
                                               juce::LookAndFeel& lookAndFeel,
                                               const juce::String& title,
                                               const juce::String& message,
                                               juce::MessageBoxIconType icon)
{
    // The anchor is passed as the window's associated component, the one it is centred on.
    auto window = std::make_unique<juce::AlertWindow> (title, message, icon, &anchor);
    window->setLookAndFeel (&lookAndFeel);
    window->setDescription (message); // what screen readers read
    return window;
}

std::unique_ptr<juce::AlertWindow> makeQuestion (juce::Component& anchor,
                                                 juce::LookAndFeel& lookAndFeel,
                                                 const juce::String& title,
                                                 const juce::String& message,
                                                 juce::MessageBoxIconType icon,
                                                 const juce::String& yes)
{
    auto window = makeDialog (anchor, lookAndFeel, title, message, icon);
    window->addButton (yes, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window;
}
} // namespace

namespace EditorDialogs
{
// Each try waits 20 ms. The chain ends when the SafePointer finds the component deleted or the
// component already has focus; otherwise each failed try schedules another with one attempt fewer,
// so the default 50 attempts cover about 50 × 20 = 1000 ms.
void focusWhenShown (juce::Component& component, int attempts)
{
    // A new window can take the keyboard only once the window system has put it on the screen,
    // which happens a moment after it is shown.
    juce::Timer::callAfterDelay (20,
                                 [safe = juce::Component::SafePointer<juce::Component> (&component), attempts]
                                 {
                                     if (safe == nullptr || safe->hasKeyboardFocus (false))
                                         return;
                                     // Focus is grabbed only once the component is on screen;
                                     // until then the try just hands on to the next.
                                     if (safe->isShowing())
                                         safe->grabKeyboardFocus();
                                     if (!safe->hasKeyboardFocus (false) && attempts > 1)
                                         focusWhenShown (*safe, attempts - 1);
                                 });
}

std::unique_ptr<juce::AlertWindow>
presetName (juce::Component& anchor, juce::LookAndFeel& lookAndFeel, const juce::String& initialName)
{
    auto window =
        makeQuestion (anchor, lookAndFeel, "Save Preset", "Name your preset:", juce::MessageBoxIconType::NoIcon, "Save");
    // "name" is the key getTextEditor uses to find this field.
    window->addTextEditor ("name", initialName);
    // Ready to type over: the field takes the keyboard with its text selected once the dialog is up.
    auto* field = window->getTextEditor ("name");
    field->setSelectAllWhenFocused (true);
    focusWhenShown (*field);
    return window;
}

std::unique_ptr<juce::AlertWindow>
replacePreset (juce::Component& anchor, juce::LookAndFeel& lookAndFeel, const juce::String& title, const juce::String& name)
{
    return makeQuestion (anchor,
                         lookAndFeel,
                         title,
                         "A preset called \"" + name + "\" already exists. Replace it?",
                         juce::MessageBoxIconType::QuestionIcon,
                         "Replace");
}

std::unique_ptr<juce::AlertWindow>
deletePreset (juce::Component& anchor, juce::LookAndFeel& lookAndFeel, const juce::String& name)
{
    return makeQuestion (anchor,
                         lookAndFeel,
                         "Delete Preset",
                         "Delete the user preset \"" + name + "\"?",
                         juce::MessageBoxIconType::QuestionIcon,
                         "Delete");
}

std::unique_ptr<juce::AlertWindow>
warning (juce::Component& anchor, juce::LookAndFeel& lookAndFeel, const juce::String& title, const juce::String& message)
{
    auto window = makeDialog (anchor, lookAndFeel, title, message, juce::MessageBoxIconType::WarningIcon);
    // The single button answers 0 and Return presses it; no Escape key is bound.
    window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::returnKey));
    return window;
}
} // namespace EditorDialogs
