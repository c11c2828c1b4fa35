#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A rotary knob with its caption above and its value text box below, attached to a parameter.
// Named for assistive technology by its parameter's name (its value read as the box shows it),
// and played from the keyboard when it has the focus: Up/Down (or Right/Left) a fine step,
// Page Up/Page Down a coarse one, Home/End the ends, Delete/Backspace the default — each key one
// gesture, as a host and the undo history hear a drag.
class TessalKnob : public juce::Component, private juce::KeyListener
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

    // The keys' steps, in shares of the knob's travel.
    static constexpr float fineStep = 0.01f, coarseStep = 0.1f;

private:
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String overrideText;
    std::function<juce::String (double)> baseTextFromValue;
};
