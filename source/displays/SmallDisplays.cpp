/*
 * Paints four small pieces of the editor: the SMART toggle with its lamp and ON/OFF pill, a
 * two-channel segmented peak meter, the wet EQ's magnitude curve, and a donate pill with a drawn
 * cup. Each widget keeps the last values it was handed and repaints only for a visible change; the
 * switch and the meter repaint only the rectangle that changed. Geometry is worked out from the
 * component's current size on every call, so segment, lampHalo and paint always agree. The
 * accessibility texts read the same members that paint does.
 */
#include "displays/SmallDisplays.h"

#include "displays/DisplayAccessibility.h"
#include "session/ParameterTable.h"

#include "style/AppFonts.h"
#include "style/SkeuoPanel.h"
#include "style/Theme.h"

//==============================================================================
SmartSwitch::SmartSwitch() : juce::ToggleButton ("SMART") {}

void SmartSwitch::setGlow (float newGlow)
{
    // Steps of 0.02 or less are dropped and glow keeps its old value, so a slowly moving reduction
    // repaints only once it is more than 0.02 away from what is drawn.
    if (std::abs (newGlow - glow) <= 0.02f)
        return;
    glow = newGlow;
    // The glow changes nothing outside the lamp's halo.
    repaint (lampHalo().getSmallestIntegerContainer().getIntersection (getLocalBounds()));
}

// x is fixed 23 px from the left; y is the middle of the body, which is inset 1 px at the top and
// bottom.
juce::Point<float> SmartSwitch::lampCentre() const noexcept { return { 23.0f, 1.0f + ((float) getHeight() - 2.0f) / 2.0f }; }

juce::Rectangle<float> SmartSwitch::lampHalo() const noexcept
{
    // A square as wide as the LED's halo, with 1 px more on every side for antialiased edges.
    return juce::Rectangle<float> (2.0f * SkeuoPanel::ledHaloRadius (lampRadius), 2.0f * SkeuoPanel::ledHaloRadius (lampRadius))
        .withCentre (lampCentre())
        .expanded (1.0f);
}

void SmartSwitch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool on = getToggleState();
    constexpr float corner = 9.0f;
    const juce::Rectangle<float> body (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    // A drop shadow: the same body shape 2 px lower in half-transparent black, with the body
    // painted over it.
    g.fillRoundedRectangle (body.translated (0.0f, 2.0f), corner);
    g.setGradientFill (
        on ? juce::ColourGradient (Theme::brand.brighter (0.2f), 1.0f, 1.0f, Theme::brand.darker (0.45f), 1.0f, h - 1.0f, false)
           : juce::ColourGradient (Theme::panelLight.brighter (0.08f), 1.0f, 1.0f, Theme::background, 1.0f, h - 1.0f, false));
    g.fillRoundedRectangle (body, corner);
    // When pressed, the body is darkened by a translucent black layer over the same gradient.
    if (down)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x2E));
        g.fillRoundedRectangle (body, corner);
    }
    // The top highlight is drawn only when the button is wider than 20 px, so the line always has
    // a positive length.
    if (w - 10.0f > 10.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (on ? 0x47 : 0x14)));
        g.drawHorizontalLine (2, 10.0f, w - 10.0f);
    }
    if (on)
    {
        g.setColour (Theme::accent.brighter (0.3f));
        g.drawRoundedRectangle (body, corner, 1.6f);
    }
    else
    {
        g.setColour (Theme::textDim.withAlpha ((juce::uint8) (highlighted ? 0xB2 : 0x66)));
        g.drawRoundedRectangle (body, corner, 1.1f);
    }

    // Off, the lamp is drawn at zero brightness. On, the glow adds up to 0.2 above a base of 0.8.
    SkeuoPanel::paintLED (g, lampCentre(), lampRadius, Theme::lampOn, on ? 0.8f + 0.2f * glow : 0.0f);

    // Text starts at x = 45, right of the lamp. W is the width past that, less a 5 px right
    // margin, and up to 40 px of it on the right is kept for the pill. For w = 200: W = 150, the
    // text gets 110, and the pill sits at x = 157 (45 + 110 + 2), centred in its 40 px.
    const float W = std::max (w - 50.0f, 0.0f), H = h - 2.0f, P = std::min (W, 40.0f);
    const float textWidth = W - P;
    g.setColour (on ? juce::Colours::white : Theme::text.withAlpha ((juce::uint8) 0xB2));
    g.setFont (AppFonts::heading (22.0f));
    // The name fills the upper 68% of the body, bottom-aligned, and the subtitle fills the lower
    // 36% starting at 64%, so the two boxes overlap slightly and the lines sit close together.
    g.drawText ("SMART", juce::Rectangle<float> (45.0f, 1.0f, textWidth, 0.68f * H), juce::Justification::bottomLeft, true);
    g.setColour (on ? juce::Colours::white.withAlpha ((juce::uint8) 0xBF) : Theme::textDim);
    g.setFont (AppFonts::industrial (8.5f));
    g.drawText ("HARMONIC CLEAN-UP",
                juce::Rectangle<float> (45.0f, 1.0f + 0.64f * H, textWidth, 0.36f * H),
                juce::Justification::topLeft,
                true);

    const juce::Rectangle<float> pill (45.0f + W - P + (P - 36.0f) / 2.0f, 1.0f + (H - 18.0f) / 2.0f, 36.0f, 18.0f);
    g.setColour (on ? juce::Colours::white.withAlpha ((juce::uint8) 0xEB) : Theme::background);
    g.fillRoundedRectangle (pill, corner);
    g.setColour (on ? Theme::brand.darker (0.3f) : Theme::textDim);
    g.setFont (AppFonts::heading (11.0f));
    g.drawText (on ? "ON" : "OFF", pill, juce::Justification::centred, true);
}

//==============================================================================
void StereoMeter::setPeaks (float left, float right)
{
    // The old counts must be taken before the peaks are overwritten, because both counts are
    // needed to find the range that changed.
    const int litBefore[] = { litSegments (peakL), litSegments (peakR) }, litNow[] = { litSegments (left), litSegments (right) };
    peakL = left;
    peakR = right;
    // Only the segments that lit or went dark.
    for (int channel = 0; channel < 2; ++channel)
        if (litBefore[channel] != litNow[channel])
        {
            // The segments between the two counts, in either direction. Going from 5 lit to 8, or
            // from 8 down to 5, repaints segments 6 to 8 alike.
            const int lowest = std::min (litBefore[channel], litNow[channel]) + 1,
                      highest = std::max (litBefore[channel], litNow[channel]);
            repaint (
                segment (channel, lowest).getUnion (segment (channel, highest)).expanded (1.0f).getSmallestIntegerContainer());
        }
}

juce::Rectangle<float> StereoMeter::segment (int channel, int index) const noexcept
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Each bar is inset 3 px at its outer side, with a 3 px gap between the two bars. The height
    // less 6 px is split into 20 equal pitches.
    const float barWidth = (w - 9.0f) / 2.0f, pitch = (h - 6.0f) / 20.0f;
    // Each segment leaves 1 px free above and below within its pitch. With h = 106 the pitch is 5,
    // and segment 1 runs from y = 99 to 102.
    return { channel == 0 ? 3.0f : barWidth + 6.0f, h - 3.0f - (float) index * pitch + 1.0f, barWidth, pitch - 2.0f };
}

int StereoMeter::litSegments (float peak) noexcept
{
    // Peaks of 0.000001 or less are taken as -120 dB and light nothing.
    const float level = peak > 0.000001f ? 20.0f * std::log10 (peak) : -120.0f;
    int lit = 0;
    // Segment i lights from -57 + 3 (i - 1) dB, so segment 1 lights at -57 dB and segment 20 at 0
    // dB. A peak of 0.5 (-6.02 dB) reaches the -9 dB segment but not the -6 dB one: 17 are lit.
    for (int i = 1; i <= 20; ++i)
        if (level >= -57.0f + 3.0f * (float) (i - 1))
            ++lit;
    return lit;
}

void StereoMeter::paint (juce::Graphics& g)
{
    SkeuoPanel::paintDisplayWell (g, *this, wellCorner);
    const float peaks[] = { peakL, peakR };
    for (int channel = 0; channel < 2; ++channel)
    {
        // The same level and thresholds as litSegments, so what paint lights matches the ranges
        // that setPeaks repaints.
        const float level = peaks[channel] > 0.000001f ? 20.0f * std::log10 (peaks[channel]) : -120.0f;
        for (int i = 1; i <= 20; ++i)
        {
            const float threshold = -57.0f + 3.0f * (float) (i - 1);
            // Segments 19 and 20 (-3 and 0 dB) are hot, 15 to 18 are warm, and the rest are good.
            // Unlit segments keep their colour at low alpha.
            const auto colour = threshold >= -3.0f ? Theme::meterHot : threshold >= -15.0f ? Theme::meterWarm : Theme::meterGood;
            g.setColour (level >= threshold ? colour : colour.withAlpha ((juce::uint8) 0x1F));
            g.fillRoundedRectangle (segment (channel, i), 1.0f);
        }
    }
}

//==============================================================================
void EqResponseView::update (float lowCut, float highCut)
{
    // Cutoffs that are nearly equal to the shown ones cause no repaint.
    if (juce::approximatelyEqual (lowCut, shownLowCut) && juce::approximatelyEqual (highCut, shownHighCut))
        return;
    shownLowCut = lowCut;
    shownHighCut = highCut;
    repaint();
}

float EqResponseView::levelDb (float f, float lowCut, float highCut) noexcept
{
    float gain = 1.0f;
    // A cut at or beyond its off frequency is left out of the curve entirely.
    if (lowCut > Dsp::highPassOffHz)
    {
        // Each cut is drawn as a second-order Butterworth magnitude, gain² = r^4 / (1 + r^4) for
        // the high-pass. At the cutoff (r = 1) that is 1/√2, or -3 dB; an octave below (r = 0.5)
        // it is about -12.3 dB.
        const float r = f / lowCut, r4 = r * r * r * r;
        gain *= std::sqrt (r4 / (1.0f + r4));
    }
    if (highCut < Dsp::lowPassOffHz)
    {
        const float r = f / highCut, r4 = r * r * r * r;
        gain *= std::sqrt (1.0f / (1.0f + r4));
    }
    // The gain is floored before the log so that zero never reaches it, and the result is floored
    // at -30 dB, the bottom of the plot.
    return std::max (20.0f * std::log10 (std::max (gain, 0.0001f)), -30.0f);
}

void EqResponseView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    SkeuoPanel::paintDisplayWell (g, *this, wellCorner);
    const float pw = std::max (w - 12.0f, 0.0f), ph = std::max (h - 12.0f, 0.0f);
    // x is log-spaced from 20 Hz at the left to 20 kHz (20 × 1000) at the right.
    const auto xOf = [&] (float f) { return 6.0f + pw * std::log (f / 20.0f) / std::log (1000.0f); };
    // 0 dB sits 12% of the way down the plot and -30 dB at its bottom, which leaves headroom above
    // the flat part of the curve.
    const auto yOf = [&] (float d) { return 6.0f + ph * (0.12f + 0.88f * (-d) / 30.0f); };

    if (ph > 0.0f)
    {
        g.setColour (Theme::text.withAlpha ((juce::uint8) 0x1A));
        for (const float f : { 100.0f, 1000.0f, 10000.0f })
            g.drawVerticalLine ((int) xOf (f), 6.0f, 6.0f + ph);
    }

    const float lowCut = shownLowCut, highCut = shownHighCut;
    juce::Path curve;
    // 97 points spaced geometrically over the same 20 Hz to 20 kHz range, so they land evenly
    // along x.
    for (int k = 0; k <= 96; ++k)
    {
        const float f = 20.0f * std::pow (1000.0f, (float) k / 96.0f);
        const juce::Point<float> p (xOf (f), yOf (levelDb (f, lowCut, highCut)));
        k == 0 ? curve.startNewSubPath (p) : curve.lineTo (p);
    }
    // The fill is the curve closed down to the plot's bottom corners. Only the curve itself is
    // stroked, so the closing edges get no outline.
    auto fill = curve;
    fill.lineTo (6.0f + pw, 6.0f + ph);
    fill.lineTo (6.0f, 6.0f + ph);
    fill.closeSubPath();
    g.setColour (Theme::accent.withAlpha ((juce::uint8) 0x29));
    g.fillPath (fill);
    g.setColour (Theme::accent);
    g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
DonateButton::DonateButton() : juce::Button ("Donate") {}

juce::Colour DonateButton::bodyColour (bool highlighted, bool down)
{
    auto colour = highlighted ? Theme::accent.brighter (0.1f) : Theme::accent;
    return down ? colour.darker (0.12f) : colour;
}

void DonateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> body (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f));
    g.setColour (bodyColour (highlighted, down));
    // A corner radius of half the height gives the pill fully round ends.
    g.fillRoundedRectangle (body, (h - 1.0f) / 2.0f);

    // The cup, its handle and three wisps of steam on a 24 x 24 grid.
    const auto arc = [] (juce::Path& path, float cx, float cy, float from, float to, juce::Point<float> end)
    {
        for (float a = from; a < to; a += 0.05f)
            path.lineTo (cx + 4.0f * std::sin (a), cy - 4.0f * std::cos (a));
        path.lineTo (end);
    };
    constexpr float pi = juce::MathConstants<float>::pi;
    juce::Path cup;
    cup.startNewSubPath (3.0f, 8.0f);
    cup.lineTo (17.0f, 8.0f);
    cup.lineTo (17.0f, 17.0f);
    // The rounded bottom corners: the right one runs from 3 o'clock to 6 o'clock, the left one
    // from 6 to 9.
    arc (cup, 13.0f, 17.0f, pi / 2.0f, pi, { 13.0f, 21.0f });
    cup.lineTo (7.0f, 21.0f);
    arc (cup, 7.0f, 17.0f, pi, 1.5f * pi, { 3.0f, 17.0f });
    cup.closeSubPath();
    // The handle: a half circle on the cup's right side, from its top point to its bottom point.
    cup.startNewSubPath (17.0f, 8.0f);
    cup.lineTo (18.0f, 8.0f);
    arc (cup, 18.0f, 12.0f, 0.0f, pi, { 18.0f, 16.0f });
    cup.lineTo (17.0f, 16.0f);
    // Three short vertical strokes of steam above the rim.
    for (const float x : { 7.0f, 11.0f, 15.0f })
    {
        cup.startNewSubPath (x, 2.0f);
        cup.lineTo (x, 4.0f);
    }

    // The cup's 24-unit grid is scaled to 62% of the body height. The stroke width is divided by
    // the scale so it is still 1.7 px after the transform.
    const float size = 0.62f * (h - 1.0f), k = size / 24.0f;
    if (k > 0.0f)
    {
        g.setColour (Theme::background);
        g.strokePath (cup,
                      juce::PathStrokeType (1.7f / k, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::scale (k).translated (11.5f, 0.5f + (h - 1.0f) / 2.0f - size / 2.0f));
    }

    // The text starts 2 px past the icon's right edge (11.5 + size) and keeps 10 px clear on the
    // right.
    const float textX = 13.5f + size;
    g.setColour (Theme::background);
    g.setFont (AppFonts::heading (14.0f));
    g.drawText (
        getButtonText(),
        juce::Rectangle<float> (textX, body.getY(), std::max (std::max (w - 0.5f - textX, 0.0f) - 10.0f, 0.0f), body.getHeight()),
        juce::Justification::centred,
        true);
}

StereoMeter::StereoMeter() { setTitle ("Output level"); }

std::unique_ptr<juce::AccessibilityHandler> StereoMeter::createAccessibilityHandler()
{
    return displayAccessibility (*this,
                                 [this]
                                 {
                                     const float peak = std::max (peakL, peakR);
                                     // Below 1e-5 (-100 dB) the text reads "silent", whereas the
                                     // meter's segments go dark below -57 dB.
                                     return peak > 1.0e-5f ? "peak " + juce::String (20.0f * std::log10 (peak), 1) + " dB"
                                                           : juce::String ("silent");
                                 });
}

EqResponseView::EqResponseView() { setTitle ("Tail EQ"); }

std::unique_ptr<juce::AccessibilityHandler> EqResponseView::createAccessibilityHandler()
{
    return displayAccessibility (*this,
                                 [this]
                                 {
                                     const auto& low = parameterInfo (ParameterIDs::lowCut);
                                     const auto& high = parameterInfo (ParameterIDs::highCut);
                                     // Each cutoff is read through its parameter's own
                                     // value-to-text conversion, so it is spoken the way that
                                     // parameter's text shows it.
                                     return "low cut " + low.valueToText (low, shownLowCut) + ", high cut "
                                            + high.valueToText (high, shownHighCut);
                                 });
}
