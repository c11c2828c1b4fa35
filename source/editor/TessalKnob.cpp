/*
 * Builds a knob from a rotary slider and a caption label. The slider is attached to its parameter
 * when the ID names one, and it is played from the keyboard through a key listener registered on
 * the slider. Each key maps to a target in the parameter's 0-to-1 range, which is clamped,
 * converted back to the slider's range and set inside one drag notification. The slider's
 * text-from-value function is kept at construction, so setDisplayOverride can swap it out and put
 * it back.
 */
#include "editor/TessalKnob.h"

#include <optional>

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
    // The arc runs from 1.25π to 2.75π, a 270-degree sweep, and the knob stops at its ends instead
    // of wrapping.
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

    // With an unknown ID there is no attachment, and keyPressed ignores every key.
    parameter = parameters.getParameter (parameterID);
    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterID, slider);
        slider.setTitle (parameter->getName (100));
    }
    slider.setWantsKeyboardFocus (true);
    slider.addKeyListener (this);
    // Captured after the attachment has installed the parameter's own value text.
    baseTextFromValue = slider.textFromValueFunction;
    if (tooltip.isNotEmpty())
        setTooltip (tooltip);
}

TessalKnob::~TessalKnob() { slider.removeKeyListener (this); }

bool TessalKnob::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // With any modifier held the press is passed on, so shortcuts such as Ctrl+Z reach the panel.
    if (parameter == nullptr || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // The current value in the parameter's 0-to-1 range, the same scale the steps use. At 0.5, Up
    // gives 0.51 and Page Up gives 0.6.
    const float now = parameter->getValue();
    const auto target = [&]() -> std::optional<float>
    {
        const int code = key.getKeyCode();
        if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
            return now + fineStep;
        if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
            return now - fineStep;
        if (code == juce::KeyPress::pageUpKey)
            return now + coarseStep;
        if (code == juce::KeyPress::pageDownKey)
            return now - coarseStep;
        if (code == juce::KeyPress::homeKey)
            return 0.0f;
        if (code == juce::KeyPress::endKey)
            return 1.0f;
        if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
            return parameter->getDefaultValue();
        return std::nullopt;
    }();
    if (!target)
        return false;
    // The drag notification wraps the change, so a host and the undo history hear the key as one
    // gesture.
    const juce::Slider::ScopedDragNotification gesture (slider);
    // The target is clamped before conversion: 0.995 plus a fine step becomes 1.
    slider.setValue (parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, *target)), juce::sendNotificationSync);
    return true;
}

void TessalKnob::resized()
{
    // The caption takes at most 15 pixels, and the slider gets the rest.
    const int captionHeight = std::min (getHeight(), 15);
    label.setBounds (0, 0, getWidth(), captionHeight);
    slider.setBounds (0, captionHeight, getWidth(), getHeight() - captionHeight);
    // The value box is at least 50 pixels wide, even on a narrower knob, and it is restyled only
    // when its size changes.
    const int boxWidth = std::max (getWidth(), 50);
    if (slider.getTextBoxWidth() != boxWidth || slider.getTextBoxHeight() != 15)
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, 15);
}

void TessalKnob::setDisplayOverride (const juce::String& text)
{
    // Setting the same text again does nothing, so callers may set it on every refresh.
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
    // The value box is a Label child of the slider; each such child gets the new tooltip.
    for (auto* child : slider.getChildren())
        if (auto* valueBox = dynamic_cast<juce::Label*> (child))
            valueBox->setTooltip (tooltip);
}
