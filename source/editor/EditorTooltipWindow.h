#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's tooltips: a window of its own on the desktop, drawn at the scale of the plug-in's
// window (the host's scale), not at the panel's zoom, so a tip is as readable at 50 % as at 200 %.
// It shows the tips of the panel's own controls only, whatever else is open in the host.
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    EditorTooltipWindow (juce::Component& panel, juce::LookAndFeel& lookAndFeel, int delayMilliseconds);
    ~EditorTooltipWindow() override;

    juce::String getTipFor (juce::Component&) override;
    float getDesktopScaleFactor() const override;

private:
    juce::Component& panel;
};

// The panel's tooltip window exists only while the mouse is over the panel: a tooltip window polls
// the mouse several times a second for as long as it lives, which an editor left open in a session
// should not pay while the mouse is elsewhere.
class HoverTooltips : private juce::MouseListener
{
public:
    HoverTooltips (juce::Component& panel, juce::LookAndFeel& lookAndFeel, int delayMilliseconds);
    ~HoverTooltips() override;

    bool isActive() const noexcept { return window != nullptr; }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& panel;
    juce::LookAndFeel& lookAndFeel;
    const int delayMilliseconds;
    std::unique_ptr<EditorTooltipWindow> window;
};
