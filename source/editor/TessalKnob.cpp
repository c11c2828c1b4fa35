#include "editor/TessalKnob.h"

#include "style/AppFonts.h"
#include "style/Theme.h"

TessalKnob::TessalKnob (juce::AudioProcessorValueTreeState& parameters,
                        const char* parameterID,
                        const juce::String& caption,
                        const juce::String& tooltip,
                        float captionHeight)
{
    setComponentID (parameterID);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 15);
    slider.setMouseDragSensitivity (220);
    slider.setColour (juce::Slider::rotarySliderFillColourId, Theme::accent);
    addAndMakeVisible (slider);

    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (AppFonts::heading (captionHeight));
    label.setColour (juce::Label::textColourId, Theme::text.withAlpha ((juce::uint8) 0xE0));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    if (parameters.getParameter (parameterID) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterID, slider);
    baseTextFromValue = slider.textFromValueFunction;
    if (tooltip.isNotEmpty())
        setTooltip (tooltip);
}

TessalKnob::~TessalKnob() = default;

void TessalKnob::resized()
{
    const int captionHeight = std::min (getHeight(), 15);
    label.setBounds (0, 0, getWidth(), captionHeight);
    slider.setBounds (0, captionHeight, getWidth(), getHeight() - captionHeight);
    const int boxWidth = std::max (getWidth(), 50);
    if (slider.getTextBoxWidth() != boxWidth || slider.getTextBoxHeight() != 15)
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, 15);
}

void TessalKnob::setDisplayOverride (const juce::String& text)
{
    if (text == overrideText)
        return;
    overrideText = text;
    if (overrideText.isNotEmpty())
        slider.textFromValueFunction = [shown = overrideText] (double) { return shown; };
    else
        slider.textFromValueFunction = baseTextFromValue;
    slider.updateText();
}

void TessalKnob::setTooltip (const juce::String& tooltip)
{
    slider.setTooltip (tooltip);
    for (auto* child : slider.getChildren())
        if (auto* valueBox = dynamic_cast<juce::Label*> (child))
            valueBox->setTooltip (tooltip);
}
