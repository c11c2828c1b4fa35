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
