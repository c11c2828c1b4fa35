#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What a person sees on the X display: the top-level windows that are mapped, and the pixels on
// the screen. Reads through a connection of its own, as a screenshot tool would.
class ScreenReader
{
public:
    struct Window
    {
        unsigned long id = 0;
        juce::String title;
        juce::Rectangle<int> bounds;   // on the screen
        bool overrideRedirect = false; // menus and tooltips; dialogs and ordinary windows are not
    };

    ScreenReader();
    ~ScreenReader();

    // The viewable top-level windows, bottom to top.
    std::vector<Window> windows() const;
    // The pixels of an area of the screen, as they are now.
    juce::Image capture (juce::Rectangle<int> area) const;
    juce::Rectangle<int> bounds() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
