// Draws Corvane Audio's mark, the logo compiled into the editor, as a 600 x 400 RGBA PNG with a
// transparent background: a ring, a sound wave passing through it and a "C" swept into a "V".
// Usage: tessal-logo OUTPUT.png

#include <juce_gui_basics/juce_gui_basics.h>

#include "style/Theme.h"

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tessal-logo OUTPUT.png\n");
        return 1;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::Image logo (juce::Image::ARGB, 600, 400, true);
    {
        juce::Graphics g (logo);
        const juce::Point<float> centre (300.0f, 200.0f);

        // The ring.
        juce::ColourGradient ringFill (Theme::accent, 160.0f, 60.0f, Theme::brand, 440.0f, 340.0f, false);
        g.setGradientFill (ringFill);
        juce::Path ring;
        ring.addEllipse (centre.x - 150.0f, centre.y - 150.0f, 300.0f, 300.0f);
        g.strokePath (ring, juce::PathStrokeType (22.0f));

        // The C swept into a V: one stroke, round caps.
        juce::Path mark;
        mark.startNewSubPath (380.0f, 120.0f);
        mark.cubicTo (300.0f, 60.0f, 180.0f, 110.0f, 190.0f, 200.0f);
        mark.cubicTo (196.0f, 250.0f, 240.0f, 285.0f, 300.0f, 300.0f);
        mark.lineTo (405.0f, 150.0f);
        g.setColour (Theme::text);
        g.strokePath (mark, juce::PathStrokeType (26.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The wave through it, fading at both ends.
        juce::Path wave;
        for (int i = 0; i <= 200; ++i)
        {
            const float x = 60.0f + 480.0f * (float) i / 200.0f;
            const float envelope = std::sin (juce::MathConstants<float>::pi * (float) i / 200.0f);
            const float y =
                centre.y + 34.0f * envelope * std::sin (juce::MathConstants<float>::twoPi * 3.0f * (float) i / 200.0f);
            i == 0 ? wave.startNewSubPath (x, y) : wave.lineTo (x, y);
        }
        juce::ColourGradient waveFill (
            Theme::cyan.withAlpha (0.0f), 60.0f, 0.0f, Theme::cyan.withAlpha (0.0f), 540.0f, 0.0f, false);
        waveFill.addColour (0.5, Theme::cyan);
        g.setGradientFill (waveFill);
        g.strokePath (wave, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (stream.failedToOpen() || !png.writeImageToStream (logo, stream))
    {
        std::fprintf (stderr, "tessal-logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
