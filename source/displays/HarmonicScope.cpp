/*
 * Draws the smart filter's analysis as a log-frequency scope: the tail that is heard, the clash
 * area removed from it, the dry partials as bars and a held note's marker, veiled when SMART is
 * off. update takes each snapshot, holds the tail's peaks, smooths the cut, and decides when and
 * how much of the plot to repaint. paint draws the panel printing unless a panel behind already
 * shows it, then the analysis from the held and smoothed values.
 */
#include "displays/HarmonicScope.h"

#include "displays/DisplayAccessibility.h"

#include "style/AppFonts.h"
#include "style/SkeuoPanel.h"
#include "style/Theme.h"

juce::Rectangle<float> HarmonicScope::plotArea() const noexcept
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // 10 px margins at the sides, 24 px above for the legend, and 45 px below for the frequency
    // labels and margin. A height of 200 gives a plot from 24 to 179.
    return { 10.0f, 24.0f, std::max (w - 20.0f, 0.0f), std::max (std::max (h - 32.0f, 0.0f) - 13.0f, 0.0f) };
}

float HarmonicScope::yOfLevel (float levelDb, float plotHeight) noexcept
{
    // -6 dB lands at the plot's top and -96 dB at its bottom, with levels outside clamped. For
    // example, -51 dB sits halfway.
    return 24.0f + plotHeight * juce::jlimit (0.0f, 1.0f, (-6.0f - levelDb) / 90.0f);
}

float HarmonicScope::partialBarHeight (float weight, float plotHeight) noexcept
{
    // Bars run from 10% of the plot's height (weight 0) to 38% (weight 1 or more).
    return (0.1f + 0.28f * juce::jlimit (0.0f, 1.0f, weight)) * plotHeight;
}

float HarmonicScope::xOfFrequency (float hz) const noexcept
{
    const float pw = std::max ((float) getWidth() - 20.0f, 0.0f);
    // Logarithmic in frequency, with 50 Hz at x = 10.
    return 10.0f + pw * std::log (hz / 50.0f) / 5.480639f;
}

bool HarmonicScope::update (const SmartHarmonicFilter::Snapshot& snapshot, bool smartSwitchedOn)
{
    const bool veilChanged = smartSwitchedOn != smartOn;
    smartOn = smartSwitchedOn;
    // No new analysis: repaint only for a veil change or a picture still owed from skipped
    // analyses.
    if (snapshot.serial == shown.serial)
    {
        if (!veilChanged && undrawnFrames == 0)
            return false;
        repaintPlot (veilChanged);
        return true;
    }
    const bool firstFrame = !hasFrame();
    shown = snapshot;
    for (size_t b = 0; b < shown.tailDb.size(); ++b)
    {
        // The held tail rises at once but falls at most 2.5 dB per analysis; the cut moves halfway
        // toward each new value. A hold of -40 and a new -50 give -42.5; a cut of -10 and a new -6
        // give -8.
        tailHoldDb[b] = firstFrame ? shown.tailDb[b] : std::max (tailHoldDb[b] - 2.5f, shown.tailDb[b]);
        cutSmoothDb[b] = firstFrame ? shown.cutDb[b] : cutSmoothDb[b] + (shown.cutDb[b] - cutSmoothDb[b]) * 0.5f;
    }
    // The highest point reached since the last repaint, so the next repaint covers every curve not
    // yet drawn.
    unpaintedTop = std::min (unpaintedTop, analysisTop());
    // The curves follow every analysis, and are drawn for every second one (and for the last, at
    // the next refresh when no new one came): 15 pictures a second show the motion, at half the
    // drawing.
    if (!veilChanged && !firstFrame && ++undrawnFrames < analysesPerPicture)
        return false;
    repaintPlot (veilChanged);
    return true;
}

float HarmonicScope::analysisTop() const noexcept
{
    const auto plot = plotArea();
    const float ph = plot.getHeight();
    if (!hasFrame())
        return plot.getBottom();
    // The marker reaches the top, so nothing above the plot's top is bare.
    if (shown.noteHeld && shown.noteHz > 50.0f)
        return plot.getY(); // the note's marker hangs from the plot's top
    float top = plot.getBottom();
    for (size_t b = 0; b < tailHoldDb.size(); ++b)
        top = std::min ({ top, yOfLevel (tailHoldDb[b], ph), yOfLevel (tailHoldDb[b] + cutSmoothDb[b], ph) });
    for (int j = 0; j < shown.numPartials; ++j)
        top = std::min (top, plot.getBottom() - partialBarHeight (shown.partialWeight[(size_t) j], ph) - 2.0f);
    return top;
}

void HarmonicScope::repaintPlot (bool wholePlot)
{
    // Above the highest point of every analysis that may be on the screen and of the one to come
    // there is only the bare plot: the repaint starts there (the line's width and smoothing above).
    const auto plot = plotArea().expanded (3.0f);
    // A veil change repaints the whole plot. Otherwise only from 3 px above the highest point
    // still to be covered.
    const float top = wholePlot ? plot.getY() : std::max (plot.getY(), unpaintedTop - 3.0f);
    repaint (plot.withTop (top).getSmallestIntegerContainer().getIntersection (getLocalBounds()));
    undrawnFrames = 0;
    // The next repaint starts from what this one puts on the screen.
    unpaintedTop = analysisTop();
}

void HarmonicScope::paint (juce::Graphics& g)
{
    // When a panel behind has printed this well and its markings, they are not drawn again.
    if (!SkeuoPanel::printedBehind (*this))
    {
        SkeuoPanel::paintRecessedWell (g, getLocalBounds().toFloat(), wellCorner);
        paintPrinting (g);
    }

    const auto plot = plotArea();
    if (hasFrame())
        paintAnalysis (g, plot.getWidth(), plot.getHeight());

    if (!smartOn)
    {
        g.setColour (Theme::background.withAlpha ((juce::uint8) 0x73));
        g.fillRoundedRectangle (plot, 3.0f);
        g.setColour (Theme::textDim);
        g.setFont (AppFonts::industrial (12.0f));
        g.drawText ("SMART IS OFF  -  LISTENING ONLY", plot, juce::Justification::centred, false);
    }
}

void HarmonicScope::paintPrinting (juce::Graphics& g) const
{
    static const float marks[] = { 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };
    const auto plot = plotArea();
    const float pw = plot.getWidth(), ph = plot.getHeight();
    const float bottom = plot.getBottom();

    g.setFont (AppFonts::numeric (9.0f));
    for (const float f : marks)
    {
        const bool decade = f == 100.0f || f == 1000.0f || f == 10000.0f;
        const float x = xOfFrequency (f);
        if (ph > 0.0f)
        {
            g.setColour (Theme::text.withAlpha ((juce::uint8) (decade ? 0x1A : 0x0D)));
            g.drawVerticalLine ((int) x, 24.0f, bottom);
        }
        g.setColour (Theme::textDim.withAlpha ((juce::uint8) (decade ? 0xE6 : 0x8C)));
        const auto label = f < 1000.0f ? juce::String ((int) f) : juce::String ((int) (f / 1000.0f)) + "k";
        g.drawText (label, juce::Rectangle<float> (x - 16.0f, bottom + 1.0f, 32.0f, 12.0f), juce::Justification::centred, false);
    }

    if (pw > 0.0f)
    {
        g.setColour (Theme::text.withAlpha ((juce::uint8) 0x0D));
        for (const float level : { -30.0f, -60.0f, -90.0f })
            g.drawHorizontalLine ((int) yOfLevel (level, ph), 10.0f, 10.0f + pw);
    }
    paintLegend (g);
}

void HarmonicScope::paintAnalysis (juce::Graphics& g, float pw, float ph) const
{
    const float bottom = 24.0f + ph;
    const auto yOf = [ph] (float level) { return yOfLevel (level, ph); };
    // Band b sits at b/127 of the plot's width, evenly spaced rather than on the frequency scale.
    const auto bandX = [&] (int b) { return 10.0f + pw * (float) b / 127.0f; };

    juce::Path heard, tail;
    for (int b = 0; b < SmartHarmonicFilter::numBands; ++b)
    {
        const juce::Point<float> heardPoint (bandX (b), yOf (tailHoldDb[(size_t) b] + cutSmoothDb[(size_t) b]));
        const juce::Point<float> tailPoint (bandX (b), yOf (tailHoldDb[(size_t) b]));
        b == 0 ? heard.startNewSubPath (heardPoint) : heard.lineTo (heardPoint);
        b == 0 ? tail.startNewSubPath (tailPoint) : tail.lineTo (tailPoint);
    }

    // The heard curve closed along the plot's bottom, filled with a gradient.
    auto heardFill = heard;
    heardFill.lineTo (10.0f + pw, bottom);
    heardFill.lineTo (10.0f, bottom);
    heardFill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Theme::accent.withAlpha ((juce::uint8) 0x4C),
                                             0.0f,
                                             24.0f,
                                             Theme::brand.withAlpha ((juce::uint8) 0x0D),
                                             0.0f,
                                             bottom,
                                             false));
    g.fillPath (heardFill);

    // Forward along the tail and back along the heard curve, enclosing the area between the two.
    auto removed = tail;
    for (int b = SmartHarmonicFilter::numBands - 1; b >= 0; --b)
        removed.lineTo (bandX (b), yOf (tailHoldDb[(size_t) b] + cutSmoothDb[(size_t) b]));
    removed.closeSubPath();
    g.setColour (Theme::clash.withAlpha ((juce::uint8) 0x8C));
    g.fillPath (removed);

    g.setColour (Theme::accent);
    g.strokePath (heard, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int j = 0; j < shown.numPartials; ++j)
    {
        const float hz = shown.partialHz[(size_t) j];
        // Partials outside 50 Hz to 12 kHz are not drawn.
        if (hz < 50.0f || hz > 12000.0f)
            continue;
        const float weight = juce::jlimit (0.0f, 1.0f, shown.partialWeight[(size_t) j]);
        const float barHeight = partialBarHeight (weight, ph), x = xOfFrequency (hz);
        // Stronger partials are more opaque, from 0.35 at weight 0 to 0.95 at weight 1.
        g.setColour (Theme::cyan.withAlpha (0.35f + 0.6f * weight));
        g.fillRect (x - 0.75f, bottom - barHeight, 1.5f, barHeight);
        g.fillEllipse (x - 2.0f, bottom - barHeight - 2.0f, 4.0f, 4.0f);
    }

    if (shown.noteHeld && shown.noteHz > 50.0f)
    {
        const float x = xOfFrequency (shown.noteHz);
        juce::Path marker;
        // A 9 px wide triangle hanging 6 px down from the plot's top.
        marker.addTriangle (x - 4.5f, 24.0f, x + 4.5f, 24.0f, x, 30.0f);
        g.setColour (Theme::cyan);
        g.fillPath (marker);
    }
}

void HarmonicScope::paintLegend (juce::Graphics& g) const
{
    const auto legendFont = AppFonts::industrial (9.0f);
    float x = 12.0f;
    const float y = 6.0f;
    const auto legend = [&] (juce::Colour colour, const juce::String& text, bool swatch)
    {
        g.setColour (colour);
        if (swatch)
            g.fillRoundedRectangle (x, y + 2.0f, 9.0f, 7.0f, 1.5f);
        else
            g.fillRect (x + 3.0f, y + 1.0f, 1.5f, 9.0f);
        const float textWidth = std::ceil (legendFont.getStringWidthFloat (text));
        g.setColour (Theme::textDim);
        g.setFont (legendFont);
        g.drawText (
            text, juce::Rectangle<float> (x + 13.0f, y, textWidth + 4.0f, 11.0f), juce::Justification::centredLeft, false);
        // Each entry advances by its text width plus 29 px: 13 to the text, 4 of padding and a 12
        // px gap.
        x += textWidth + 29.0f;
    };
    legend (Theme::accent, "TAIL (WHAT YOU HEAR)", true);
    legend (Theme::clash, "CLASH REMOVED", true);
    legend (Theme::cyan, "DRY PARTIALS", false);
}

HarmonicScope::HarmonicScope() { setTitle ("Harmonic scope"); }

std::unique_ptr<juce::AccessibilityHandler> HarmonicScope::createAccessibilityHandler()
{
    return displayAccessibility (*this,
                                 [this]() -> juce::String
                                 {
                                     if (!smartOn)
                                         return "SMART off";
                                     // The reduction is read with its sign flipped, to one decimal
                                     // place.
                                     return "clash removed " + juce::String (-shown.reductionDb, 1) + " dB";
                                 });
}
