/*
 * Draws a schematic of the reverb tail from a Shown copy of the settings. It shows a hatched
 * pre-delay, a rise to a peak, a decay that falls 60 dB over the RT60, a dashed faster decay for
 * the highs when damping is low, early-reflection bars for the algorithm, time labels, and a
 * wet-level meter at the right edge. The x axis runs on the square root of time, so early events
 * get room while long tails still fit. update chooses between a full repaint and a repaint of the
 * meter alone, and paint checks its clip so that it draws only the meter in the second case. Both
 * rely on axesFor, so their geometry matches.
 */
#include "displays/TailView.h"

#include "displays/DisplayAccessibility.h"

#include "engine/algorithm/Algorithm.h"
#include "engine/room/RoomReverb.h"

#include "style/AppFonts.h"
#include "style/SkeuoPanel.h"
#include "style/Theme.h"

namespace
{
struct Axes
{
    float tMax, pw, ph;
    // x grows with the square root of t / tMax. With tMax = 1 s, 0.25 s lands half way across and
    // 0.01 s a tenth of the way.
    float x (float t) const noexcept { return 10.0f + pw * std::sqrt (juce::jlimit (0.0f, 1.0f, t / tMax)); }
};

Axes axesFor (const TailView& view, float width, float height)
{
    // The decay is floored at 0.2 s here and in the texts, so a zero decay still draws a visible
    // slope.
    const float decay = std::max (view.getShown().decay, 0.2f), pre = view.getShown().preDelayMs / 1000.0f;
    // tMax leaves the pre-delay plus 108% of the decay, at least 0.25 s: a 2 s decay with a 20 ms
    // pre-delay gives 2.18 s. The width keeps 10 px margins plus 18 px for the meter column. The
    // height keeps 24 px above for the texts and 21 px below, 13 of them for the labels.
    return { std::max (1.08f * decay + pre, 0.25f),
             std::max (std::max (width - 20.0f, 0.0f) - 18.0f, 0.0f),
             std::max (std::max (height - 32.0f, 0.0f) - 13.0f, 0.0f) };
}
} // namespace

juce::Rectangle<float> TailView::wetMeterBounds() const
{
    const auto axes = axesFor (*this, (float) getWidth(), (float) getHeight());
    // The meter sits 7 px past the plot, is 6 px wide and is as tall as the plot.
    return { 10.0f + axes.pw + 7.0f, 24.0f, 6.0f, axes.ph };
}

juce::String TailView::preDelayText() const
{
    // The SMART MIN note appears whenever smartExtendsPreDelay() reports it; in the same case
    // paint turns this text and the hatch cyan.
    return "PRE " + juce::String (juce::roundToInt (shown.preDelayMs)) + " ms" + (smartExtendsPreDelay() ? "  (SMART MIN)" : "");
}

juce::String TailView::rt60Text() const
{
    if (isFrozen())
        return "FROZEN";
    const float decay = std::max (shown.decay, 0.2f);
    // Two decimals below 10 s and one from there up: 2.5 s reads "RT60 2.50 s" and 12 s reads
    // "RT60 12.0 s".
    return "RT60 " + juce::String (decay, decay < 10.0f ? 2 : 1) + " s";
}

// Damping relative to 16 kHz, raised to 0.75 and held to 0.15..1. 4 kHz gives about 0.35, so the
// highs die away in about a third of the RT60.
float TailView::highsFactor() const noexcept { return juce::jlimit (0.15f, 1.0f, std::pow (shown.damping / 16000.0f, 0.75f)); }

std::vector<std::pair<float, juce::String>> TailView::timeTicks() const
{
    static const float ticks[] = { 0.01f, 0.02f, 0.05f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 20.0f };
    const auto axes = axesFor (*this, (float) getWidth(), (float) getHeight());
    std::vector<std::pair<float, juce::String>> drawn;
    float lastX = -100.0f;
    for (const float tick : ticks)
    {
        // The ticks are ascending, so the first one within the last 3% of the axis ends the list.
        if (tick >= 0.97f * axes.tMax)
            break;
        const float x = axes.x (tick);
        // On the square-root axis short ticks crowd together. A tick closer than 30 px to the last
        // label drawn is dropped, and the next tick is measured from the one that was kept.
        if (x - lastX < 30.0f)
            continue; // too close to the last label
        // Ticks under a second read in ms (0.05 gives "50ms"). From one second up they read in
        // seconds, with a decimal below 10 s ("2.0s", but "20s").
        drawn.emplace_back (x,
                            tick < 1.0f ? juce::String (juce::roundToInt (tick * 1000.0f)) + "ms"
                                        : juce::String (tick, tick < 10.0f ? 1 : 0) + "s");
        lastX = x;
    }
    return drawn;
}

void TailView::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto algorithm = algorithmAt (juce::roundToInt (shown.type));
    const float decay = std::max (shown.decay, 0.2f), pre = shown.preDelayMs / 1000.0f;
    const bool extended = smartExtendsPreDelay();
    const auto axes = axesFor (*this, w, h);
    const float tMax = axes.tMax, pw = axes.pw, ph = axes.ph;
    const float bottom = 24.0f + ph;
    const auto xOf = [&] (float t) { return axes.x (t); };
    // Levels map 0 dB to the plot's top and -66 dB to its bottom, clamped at both ends.
    const auto yOf = [&] (float level) { return 24.0f + ph * juce::jlimit (0.0f, 1.0f, level / -66.0f); };

    SkeuoPanel::paintDisplayWell (g, *this, wellCorner);
    // Nothing but the wet meter reaches past the plot's right edge (the curve's stroke by less than
    // a pixel): a repaint of the meter alone draws only the meter.
    if (g.getClipBounds().getX() >= (int) std::ceil (10.0f + pw + 2.0f))
        return paintWetMeter (g, ph);

    if (pw > 0.0f)
    {
        g.setColour (Theme::text.withAlpha ((juce::uint8) 0x12));
        for (const float level : { -20.0f, -40.0f, -60.0f })
            g.drawHorizontalLine ((int) yOf (level), 10.0f, 10.0f + pw);
    }

    g.setFont (AppFonts::numeric (9.0f));
    for (const auto& [x, label] : timeTicks())
    {
        if (ph > 0.0f)
        {
            g.setColour (Theme::text.withAlpha ((juce::uint8) 0x0F));
            g.drawVerticalLine ((int) x, 24.0f, bottom);
        }
        g.setColour (Theme::textDim.withAlpha ((juce::uint8) 0xCC));
        g.drawText (label, juce::Rectangle<float> (x - 22.0f, bottom + 1.0f, 44.0f, 12.0f), juce::Justification::centred, false);
    }

    const auto hatchColour = (extended ? Theme::cyan : Theme::accent).withAlpha ((juce::uint8) 0x1A);
    // The hatch is drawn only when the pre-delay spans more than 3 px.
    if (xOf (pre) - 10.0f > 3.0f)
    {
        const juce::Graphics::ScopedSaveState state (g);
        // Clipped to the pre-delay band, starting 2 px right of the axis line. The 45° lines start
        // ph to the left of the plot, so the first one reaches the plot's top-left corner; they
        // are 6 px apart.
        g.reduceClipRegion (12, 24, (int) std::nearbyint (xOf (pre) - 11.5f), (int) std::nearbyint (ph));
        g.setColour (hatchColour);
        for (float s = 10.0f - ph; s < xOf (pre); s += 6.0f)
            g.drawLine (s, bottom, s + ph, 24.0f, 1.0f);
    }

    g.setColour (Theme::text.withAlpha ((juce::uint8) 0xD9));
    g.fillRect (9.0f, 24.0f, 2.0f, ph);

    // By default the peak comes 8 ms after the pre-delay at -5 dB. Room moves it later with size
    // and lower with character; Spring places it at 30 ms.
    float tPeak = pre + 0.008f, levelPeak = -5.0f;
    if (algorithm == Algorithm::room)
    {
        tPeak = pre + 0.05f * shown.size + 0.015f;
        levelPeak = -5.0f * shown.character - 8.0f;
    }
    else if (algorithm == Algorithm::spring)
    {
        tPeak = pre + 0.03f;
    }

    juce::Path curve;
    curve.startNewSubPath (xOf (pre), bottom);
    // A kink half way to the peak, already 35% of the way up from the bottom, shapes the attack.
    curve.lineTo (xOf (pre) + (xOf (tPeak) - xOf (pre)) * 0.5f, yOf (levelPeak) + (bottom - yOf (levelPeak)) * 0.35f);
    curve.lineTo (xOf (tPeak), yOf (levelPeak));
    float lastT = tPeak;
    // When frozen, the peak level runs flat to the end of the plot and the decay loop below does
    // not run.
    if (isFrozen())
    {
        // Held: no decay, to the end of the plot.
        lastT = tMax;
        curve.lineTo (xOf (lastT), yOf (levelPeak));
    }
    for (int k = 1; k <= 60 && !isFrozen(); ++k)
    {
        // 60 steps over one decay time, each falling 1 dB, so the line is 60 dB below the peak at
        // tPeak + decay. The walk stops at the end of the plot.
        const float t = tPeak + (float) k * decay / 60.0f;
        if (t > tMax)
            break;
        curve.lineTo (xOf (t), yOf (levelPeak - 60.0f * (t - tPeak) / decay));
        lastT = t;
    }
    // lastT is where the line ended, so the fill closes straight down from that point.
    auto fill = curve;
    fill.lineTo (xOf (lastT), bottom);
    fill.lineTo (xOf (pre), bottom);
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Theme::accent.withAlpha ((juce::uint8) 0x52),
                                             0.0f,
                                             24.0f,
                                             Theme::brand.withAlpha ((juce::uint8) 0x0A),
                                             0.0f,
                                             bottom,
                                             false));
    g.fillPath (fill);
    g.setColour (Theme::accent);
    g.strokePath (curve, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Frozen, the highs are held with the rest.
    const float hf = highsFactor();
    // The highs are drawn only when they decay at least 3% faster than the rest.
    if (hf < 0.97f && !isFrozen())
    {
        juce::Path highs;
        highs.startNewSubPath (xOf (tPeak), yOf (levelPeak));
        for (int k = 1; k <= 60; ++k)
        {
            const float t = tPeak + (float) k * hf * decay / 60.0f;
            if (t > tMax)
                break;
            highs.lineTo (xOf (t), yOf (levelPeak - 60.0f * (t - tPeak) / (hf * decay)));
        }
        juce::Path dashed;
        const float dashes[] = { 4.0f, 3.0f };
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, highs, dashes, 2);
        g.setColour (Theme::cyan.withAlpha ((juce::uint8) 0xB2));
        g.fillPath (dashed);
        // The label goes at 70% of the highs' decay, where the dashed line is 42 dB below the peak
        // (0.7 × 60). It is right-aligned and ends 8 px left of that point.
        const float tr = tPeak + 0.7f * hf * decay;
        g.setFont (AppFonts::industrial (8.5f));
        g.drawText ("HIGHS",
                    juce::Rectangle<float> (xOf (tr) - 58.0f, yOf (levelPeak - 42.0f) - 6.0f, 50.0f, 11.0f),
                    juce::Justification::centredRight,
                    false);
    }

    g.setColour (Theme::text.withAlpha ((juce::uint8) 0xB2));
    const auto bar = [&] (float t, float level, float width)
    { g.fillRect (xOf (t) - width / 2.0f, yOf (level), width, bottom - yOf (level)); };
    if (algorithm == Algorithm::room)
    {
        // The Room's left early reflections, at their times and gains.
        const float sizeF = 1.2f * shown.size + 0.35f, charF = 1.35f * shown.character + 0.12f;
        for (size_t k = 0; k < (size_t) RoomReverb::numTaps; ++k)
        {
            const float product = std::abs (RoomReverb::tapGain[k]) * charF * 0.9f;
            const float level = std::max (product > 1.0e-6f ? 20.0f * std::log10 (product) : -120.0f, -60.0f);
            bar (pre + RoomReverb::tapTimeMsL[k] / 1000.0f * sizeF, level, 1.2f);
        }
    }
    else if (algorithm == Algorithm::spring)
    {
        // Spring bars sit at odd multiples of one period and fall on the RT60 slope starting from
        // -3 dB. They stop past the plot's end or below -64 dB, so there are at most 24 bars.
        const float period = (0.8f * shown.size + 0.6f) * 0.0335f;
        for (int j = 1; j <= 47; j += 2)
        {
            const float t = pre + (float) j * period;
            const float level = -60.0f * (float) j * period / decay - 3.0f;
            if (t > tMax || level < -64.0f)
                break;
            bar (t, level, 1.5f);
        }
    }
    else
    {
        // The fixed seed gives the same 28 bars on every paint, so each repaint draws the same
        // pattern.
        juce::Random random (7);
        for (int j = 0; j < 28; ++j)
        {
            const float f = (float) j / 28.0f;
            // The bars spread from 1.5 ms to under 51.5 ms after the pre-delay, denser at first.
            // The earliest bars are up to 10 dB lower, and each one drops by up to 16 dB more at
            // random.
            const float t = pre + 0.0015f + 0.05f * std::pow (f, 1.3f);
            bar (t, -6.0f - 16.0f * random.nextFloat() - 10.0f * (1.0f - f), 1.0f);
        }
    }

    g.setFont (AppFonts::numeric (11.5f));
    g.setColour (extended ? Theme::cyan : Theme::text.withAlpha ((juce::uint8) 0xD9));
    g.drawText (preDelayText(), juce::Rectangle<float> (10.0f, 5.0f, 150.0f, 14.0f), juce::Justification::centredLeft, false);
    g.setColour (Theme::accent);
    g.drawText (rt60Text(), juce::Rectangle<float> (w - 118.0f, 5.0f, 108.0f, 14.0f), juce::Justification::centredRight, false);

    // The meter is painted last, on top of everything else.
    paintWetMeter (g, ph);
}

void TailView::paintWetMeter (juce::Graphics& g, float ph) const
{
    const float bottom = 24.0f + ph;
    const auto meter = wetMeterBounds();
    g.setColour (Theme::background);
    g.fillRoundedRectangle (meter, 2.0f);
    // At 0 dB the meter fills to the top of the plot. A wetDb equal to wetFloorDb leaves it empty,
    // since the fraction is clamped to 0..1.
    const float top = 24.0f + ph * juce::jlimit (0.0f, 1.0f, shown.wetDb / wetFloorDb);
    g.setColour (Theme::cyan.withAlpha ((juce::uint8) 0xD9));
    g.fillRoundedRectangle (meter.getX(), top, 6.0f, std::max (bottom - top, 0.0f), 2.0f);
    g.setColour (Theme::text.withAlpha ((juce::uint8) 0x26));
    g.drawRoundedRectangle (meter, 2.0f, 0.8f);
}

void TailView::update (const Shown& next)
{
    const bool settingsChanged = next.type != shown.type || next.preDelayMs != shown.preDelayMs || next.decay != shown.decay
                                 || next.size != shown.size || next.damping != shown.damping || next.character != shown.character
                                 || next.preDelay != shown.preDelay || next.smart != shown.smart || next.frozen != shown.frozen;
    // The wet level counts only once it moves more than 0.3 dB, or when it reaches the floor, so
    // the meter still empties after a small last step.
    const bool wetMoved = std::abs (next.wetDb - shown.wetDb) > 0.3f || (next.wetDb <= wetFloorDb && shown.wetDb > wetFloorDb);
    if (!settingsChanged && !wetMoved)
        return;
    // The whole Shown is taken, so any small wet steps that were skipped earlier are caught up at
    // the next accepted update.
    shown = next;
    // The wet level alone moves only its meter: the curves behind are not drawn again.
    if (settingsChanged)
        repaint();
    else
        repaint (wetMeterBounds().expanded (1.0f).getSmallestIntegerContainer());
}

TailView::TailView() { setTitle ("Tail"); }

std::unique_ptr<juce::AccessibilityHandler> TailView::createAccessibilityHandler()
{
    return displayAccessibility (*this, [this] { return preDelayText() + ", " + rt60Text(); });
}
