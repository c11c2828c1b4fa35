#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A rotary knob with its caption above and its value text box below, attached to a parameter.
class TessalKnob : public juce::Component
{
public:
    TessalKnob (juce::AudioProcessorValueTreeState& parameters,
                const char* parameterID,
                const juce::String& caption,
                const juce::String& tooltip,
                float captionHeight);
    ~TessalKnob() override;

    void resized() override;

    // With a non-empty text the text box shows exactly that text, whatever the value; an empty
    // text brings back the parameter's own value text.
    void setDisplayOverride (const juce::String& text);

    // The tooltip of the knob and of its value box (the slider copies it into the box only once,
    // when the box is made).
    void setTooltip (const juce::String& tooltip);
    juce::String getTooltip() { return slider.getTooltip(); }

    juce::Slider slider;
    juce::Label label;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String overrideText;
    std::function<juce::String (double)> baseTextFromValue;
};
