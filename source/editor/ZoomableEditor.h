#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The zoom steps of the zoom box and the rule for the zoom an editor opens with.
namespace EditorZoom
{
const std::vector<int>& steps();
constexpr int minimumPercent = 40;
constexpr int maximumPercent = 200;

// The zoom to open with, for the usable area of the display under the mouse (an empty area when
// no display is known): a stored zoom reduced to fit, or on first opening the largest 5 % step that
// leaves a margin, never above the default.
int initialPercent (int savedPercent, int defaultPercent, int baseWidth, int baseHeight, juce::Rectangle<int> usableArea);

// The same for the display under the mouse pointer now.
int initialPercentHere (int savedPercent, int defaultPercent, int baseWidth, int baseHeight);
} // namespace EditorZoom

// The window the host gets: it owns the design-size content and scales it uniformly to the
// window, keeping the aspect ratio; the zoom in percent goes back to the content.
class ZoomableEditor : public juce::AudioProcessorEditor
{
public:
    // What the shell needs from its content.
    class Content : public juce::Component
    {
    public:
        // The stored zoom, or a value below 1 when none is stored.
        virtual int getSavedZoomPercent() const = 0;
        virtual int getDefaultZoomPercent() const { return 100; }
        // The shell's scale is now `percent`; persist is false while the shell is being built.
        virtual void zoomChanged (int percent, bool persist) = 0;
    };

    ZoomableEditor (juce::AudioProcessor& processor, std::unique_ptr<Content> content);
    ~ZoomableEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    // Keys that reach the window with nothing focused inside it go to the content.
    bool keyPressed (const juce::KeyPress& key) override { return content->keyPressed (key); }

    // Resizes the window to a zoom in percent (limited to 40..200).
    void setZoomPercent (int percent);

    Content& getContent() const noexcept { return *content; }
    int getBaseWidth() const noexcept { return baseWidth; }
    int getBaseHeight() const noexcept { return baseHeight; }

private:
    std::unique_ptr<Content> content;
    juce::Colour backgroundColour;
    int baseWidth = 1, baseHeight = 1;
    int lastPercent = -1;
    bool ready = false;
};
