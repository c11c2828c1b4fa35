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

HoverTooltips::HoverTooltips (juce::Component& panelToServe, juce::LookAndFeel& panelLookAndFeel, int delay)
    : panel (panelToServe), lookAndFeel (panelLookAndFeel), delayMilliseconds (delay)
{
    panel.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips() { panel.removeMouseListener (this); }

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (window == nullptr)
        window = std::make_unique<EditorTooltipWindow> (panel, lookAndFeel, delayMilliseconds);
}

void HoverTooltips::mouseExit (const juce::MouseEvent&)
{
    // Moving from one control to the next exits one and enters the other, inside the panel.
    if (!panel.getLocalBounds().contains (panel.getMouseXYRelative()))
        window.reset();
}
