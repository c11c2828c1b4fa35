#include "editor/EditorTooltipWindow.h"

EditorTooltipWindow::EditorTooltipWindow (juce::Component& panelToServe,
                                          juce::LookAndFeel& panelLookAndFeel,
                                          int delayMilliseconds)
    : juce::TooltipWindow (nullptr, delayMilliseconds), panel (panelToServe)
{
    setLookAndFeel (&panelLookAndFeel);
}

EditorTooltipWindow::~EditorTooltipWindow() { setLookAndFeel (nullptr); }

juce::String EditorTooltipWindow::getTipFor (juce::Component& component)
{
    return panel.isParentOf (&component) ? juce::TooltipWindow::getTipFor (component) : juce::String();
}

float EditorTooltipWindow::getDesktopScaleFactor() const
{
    // The scale of the window that holds the panel: the panel's own transform is the zoom.
    const auto* window = panel.getParentComponent();
    return juce::Component::getApproximateScaleFactorForComponent (window != nullptr ? window : &panel)
           * juce::Desktop::getInstance().getGlobalScaleFactor();
}
