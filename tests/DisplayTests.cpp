/*
 * Tests the editor's display components: type selector, stereo meter, EQ curve, tail view, note
 * readout, harmonic scope, SMART switch and donate button. The helpers render a component at a
 * given size, count pixels near a colour, average brightness over an area, and build a left click
 * that tests pass straight to mouseDown. The tests combine them to check geometry, painted pixels
 * and the return values that tell the editor whether to repaint. The scope tests fill a
 * SmartHarmonicFilter::Snapshot by hand and bump its serial whenever it should count as a new
 * analysis.
 */
#include <gtest/gtest.h>

#include "ImageTestHelpers.h"

#include "displays/HarmonicScope.h"
#include "displays/NoteReadout.h"
#include "displays/SmallDisplays.h"
#include "displays/TailView.h"
#include "displays/TypeSelector.h"
#include "plugin/PluginProcessor.h"
#include "style/Theme.h"

namespace
{
// Renders the component at the given size at scale 1, so pixel coordinates in the tests are design
// pixels.
juce::Image snapshotOf (juce::Component& component, int width, int height)
{
    component.setSize (width, height);
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Pixels close to a colour (each channel within a tolerance), in an area.
int pixelsLike (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 12)
{
    int count = 0;
    // The area is clipped to the image first, so an area that reaches past the edge only counts
    // the pixels inside it.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Only red, green and blue are compared, each on its own, and alpha is ignored. For
            // example, with tolerance 12 a pixel of (110, 90, 105) matches (100, 100, 100).
            if (std::abs (p.getRed() - colour.getRed()) <= tolerance && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

float meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();
    // Unlike pixelsLike, the area is not clipped, so callers pass areas inside the image. max (1,
    // …) makes an empty area give 0 instead of dividing by zero.
    return (float) (sum / std::max (1, area.getWidth() * area.getHeight()));
}

juce::MouseEvent clickAt (juce::Component& component, juce::Point<float> position)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A single left-button click with no drag: the component is both the event target and the
    // originator, and the press position is the same as the event position.
    return { source,
             position,
             juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             juce::Time::getCurrentTime(),
             position,
             juce::Time::getCurrentTime(),
             1,
             false };
}

// Counts the change gestures a parameter reports.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int gestures = 0;
    void parameterValueChanged (int, float) override {}
    // Only gesture starts are counted. Value changes are ignored, so a click that changes nothing
    // registers 0.
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
};
} // namespace

TEST (Displays, TypeSelectorCellsAndClicks)
{
    TessalAudioProcessor processor;
    TypeSelector selector (*processor.parameters.getParameter (ParameterIDs::type));
    selector.setSize (216, 184);
    // The height of 184 less two 7-pixel gaps leaves 170 for three cells, about 56.67 each. Cell 1
    // therefore starts at 63.67, and y = cell + 3 falls inside the first gap.
    const float cell = (184.0f - 14.0f) / 3.0f;
    EXPECT_EQ (selector.cellBounds (1), juce::Rectangle<float> (0.0f, cell + 7.0f, 216.0f, cell));
    EXPECT_EQ (selector.cellAt ({ 10.0f, 5.0f }), 0);
    EXPECT_EQ (selector.cellAt ({ 10.0f, cell + 3.0f }), -1); // in the gap
    EXPECT_EQ (selector.cellAt ({ 10.0f, 2.0f * cell + 14.0f + 1.0f }), 2);
    // The right edge (x = 216) is outside every cell.
    EXPECT_EQ (selector.cellAt ({ 216.0f, 5.0f }), -1);
    // A new processor's type is 1, so the middle cell starts out selected.
    EXPECT_EQ (selector.getSelected(), 1);

    auto* type = processor.parameters.getParameter ("type");
    GestureCounter counter;
    type->addListener (&counter);
    // Neither a gap nor the cell already chosen may start a gesture or change the value.
    selector.mouseDown (clickAt (selector, { 10.0f, cell + 3.0f }));        // the gap
    selector.mouseDown (clickAt (selector, { 10.0f, cell + 7.0f + 5.0f })); // the selected cell
    EXPECT_EQ (counter.gestures, 0);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("type")->load(), 1.0f);

    selector.mouseDown (clickAt (selector, { 10.0f, 2.0f * cell + 14.0f + 5.0f }));
    EXPECT_EQ (counter.gestures, 1);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("type")->load(), 2.0f);
    EXPECT_EQ (selector.getSelected(), 2);
    // Detached here, so the value set below is not counted.
    type->removeListener (&counter);

    // The attachment's value is rounded and clamped.
    type->setValueNotifyingHost (type->convertTo0to1 (0.0f));
    EXPECT_EQ (selector.getSelected(), 0);

    // A selector with no room for its cells paints with empty bodies rather than negative ones:
    // no trace of the selected (top) cell's violet fill.
    const auto full = snapshotOf (selector, 216, 184);
    // This point lies in the top cell, which is selected after the set above, so it samples that
    // cell's fill.
    const auto selectedFill = full.getPixelAt (150, 26);
    // More than 100 similar pixels show that the sample is the fill and not a stray pixel.
    EXPECT_GT (pixelsLike (full, selectedFill, { 0, 0, 216, 56 }, 6), 100);
    selector.setSize (216, 0);
    juce::Image image (juce::Image::ARGB, 216, 60, true);
    {
        juce::Graphics g (image);
        // The origin is shifted 20 rows down, so anything painted above the component's top would
        // still land in the image and be counted.
        g.setOrigin (0, 20);
        // paint is called directly because a snapshot of a zero-height component has no pixels.
        selector.paint (g);
    }
    EXPECT_EQ (pixelsLike (image, selectedFill, image.getBounds(), 6), 0);
}

TEST (Displays, TypeSelectorLampsFollowTheActiveMask)
{
    TessalAudioProcessor processor;
    TypeSelector selector (*processor.parameters.getParameter (ParameterIDs::type));
    const auto roomLamp = [&]
    {
        const auto image = snapshotOf (selector, 216, 184);
        const auto cell = selector.cellBounds (0).reduced (0.5f);
        // Samples 15 pixels in from the right end of cell 0, at its vertical centre, where its
        // lamp is drawn.
        return image.getPixelAt ((int) (cell.getRight() - 15.0f), (int) (cell.getY() + cell.getHeight() / 2.0f));
    };
    const auto dark = roomLamp();
    selector.setActiveAlgorithms (3);
    const auto ringing = roomLamp();
    // After setActiveAlgorithms (3) that lamp must be clearly brighter than with the initial mask.
    EXPECT_GT (ringing.getBrightness(), dark.getBrightness() + 0.1f);
}

TEST (Displays, StereoMeterSegments)
{
    EXPECT_EQ (StereoMeter::litSegments (0.000001f), 0);
    EXPECT_EQ (StereoMeter::litSegments (1.0f), 20);
    // A peak of 0.5 (about -6 dB) lights 17 of the 20 segments.
    EXPECT_EQ (StereoMeter::litSegments (0.5f), 17);

    StereoMeter meter;
    const auto segmentColours = [&] (float peak)
    {
        meter.setPeaks (peak, 0.0f);
        const auto image = snapshotOf (meter, 24, 240);
        // 240 rows less 3 at each end leave 234 for 20 segments, 11.7 each. Segment i is sampled
        // at its centre counted from the bottom, so segment 1 is at y = 237 - 11.7 + 5.85, about
        // 231.
        const float pitch = (240.0f - 6.0f) / 20.0f;
        std::vector<juce::Colour> colours;
        for (int i = 1; i <= 20; ++i)
            colours.push_back (image.getPixelAt (7, (int) (240.0f - 3.0f - (float) i * pitch + pitch / 2.0f)));
        return colours;
    };
    const auto lit = [] (juce::Colour c) { return c.getBrightness() > 0.5f; };
    const auto half = segmentColours (0.5f);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (lit (half[(size_t) i]), i < 17) << "segment " << i + 1;
    for (const auto& c : segmentColours (1.0f))
        EXPECT_TRUE (lit (c));
    for (const auto& c : segmentColours (0.000001f))
        EXPECT_FALSE (lit (c));
}

TEST (Displays, EqResponse)
{
    for (float f : { 20.0f, 100.0f, 1000.0f, 20000.0f })
        EXPECT_EQ (EqResponseView::levelDb (f, 20.5f, 19900.0f), 0.0f) << f;
    EXPECT_NEAR (EqResponseView::levelDb (1000.0f, 1000.0f, 19900.0f), -3.01f, 0.02f);
    // Far below both cuts at 1 kHz the level is expected to be exactly -30 dB.
    EXPECT_EQ (EqResponseView::levelDb (20.0f, 1000.0f, 1000.0f), -30.0f);

    EqResponseView view;
    view.update (20.0f, 20000.0f);
    auto image = snapshotOf (view, 176, 96);
    // The plot starts 6 rows down and is 84 rows tall, with 0 dB 12 % of the way down: 6 + 10.08
    // gives row 16.
    const int zeroRow = (int) (6.0f + 84.0f * 0.12f);
    for (int x = 20; x < 160; x += 20)
        EXPECT_GT (pixelsLike (image, Theme::accent, { x, zeroRow - 1, 1, 3 }, 40), 0) << x;

    view.update (1000.0f, 1000.0f);
    image = snapshotOf (view, 176, 96);
    // Rows 92 to 95 lie just under the plot. The -30 dB ends of the curve must not spill into
    // them.
    EXPECT_EQ (pixelsLike (image, Theme::accent, { 0, 6 + 84 + 2, 176, 4 }, 40), 0); // nothing below the plot
}

// Hands the view its shown values with some changed, as the editor's refresh does.
template <typename Change>
void show (TailView& tail, Change change)
{
    // Starts from the view's current values, so fields the change leaves alone keep what they
    // showed.
    auto shown = tail.getShown();
    change (shown);
    tail.update (shown);
}

TEST (Displays, TailViewTexts)
{
    TailView tail;
    tail.setSize (236, 186);
    show (tail, [] (TailView::Shown& s) { s.decay = 0.1f; });
    // A decay of 0.1 shows as 0.20 s with two decimals, while 12 shows one decimal.
    EXPECT_EQ (tail.rt60Text(), "RT60 0.20 s");
    show (tail, [] (TailView::Shown& s) { s.decay = 12.0f; });
    EXPECT_EQ (tail.rt60Text(), "RT60 12.0 s");

    show (tail,
          [] (TailView::Shown& s)
          {
              s.preDelay = 30.0f;
              s.preDelayMs = 43.0f;
              s.smart = 1.0f;
          });
    // The knob's 30 ms is below SMART's 43 ms with SMART on, so the shown pre-delay is the longer
    // one and is marked as SMART's minimum.
    EXPECT_TRUE (tail.smartExtendsPreDelay());
    EXPECT_EQ (tail.preDelayText(), "PRE 43 ms  (SMART MIN)");
    show (tail, [] (TailView::Shown& s) { s.smart = 0.0f; });
    EXPECT_EQ (tail.preDelayText(), "PRE 43 ms");

    for (float decay : { 0.2f, 1.0f, 2.2f, 20.0f })
    {
        show (tail, [decay] (TailView::Shown& s) { s.decay = decay; });
        const auto ticks = tail.timeTicks();
        ASSERT_FALSE (ticks.empty());
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_GE (ticks[i].first - ticks[i - 1].first, 30.0f) << decay;
    }
    show (tail,
          [] (TailView::Shown& s)
          {
              s.decay = 2.0f;
              s.preDelayMs = 0.0f;
          });
    EXPECT_EQ (tail.timeTicks().back().second, juce::String ("2.0s")); // ticks stop before 0.97 x 2.16 s
}

TEST (Displays, TailViewHighsAndPreDelayColour)
{
    TailView tail;
    show (tail, [] (TailView::Shown& s) { s.wetDb = -90.0f; }); // an empty meter: no cyan there
    const auto cyanPixels = [&]
    {
        const auto image = snapshotOf (tail, 236, 186);
        return pixelsLike (image, Theme::cyan, image.getBounds(), 60);
    };
    show (tail,
          [] (TailView::Shown& s)
          {
              s.smart = 0.0f;
              s.damping = 20000.0f;
          });
    // With damping at 20 kHz the highs factor is at least 0.97, and no highs line is drawn.
    EXPECT_GE (tail.highsFactor(), 0.97f);
    EXPECT_EQ (cyanPixels(), 0);
    show (tail, [] (TailView::Shown& s) { s.damping = 4000.0f; });
    EXPECT_GT (cyanPixels(), 20); // the dashed highs line and its label

    show (tail,
          [] (TailView::Shown& s)
          {
              s.damping = 20000.0f;
              s.smart = 1.0f;
              s.preDelay = 10.0f;
              s.preDelayMs = 43.0f;
          });
    EXPECT_GT (cyanPixels(), 20); // the cyan PRE text
}

TEST (Displays, NoteReadoutUpdate)
{
    NoteReadout readout;
    SmartHarmonicFilter::Snapshot snapshot;
    snapshot.noteHz = 440.0f;
    snapshot.noteHeld = true;
    snapshot.reductionDb = -3.24f;
    EXPECT_TRUE (readout.update (snapshot, true));
    EXPECT_EQ (readout.noteText, "A4");
    // 440 Hz is A4 at 0 cents. The level is rounded to one decimal: -3.24 becomes -3.2.
    EXPECT_EQ (readout.hzText, "440.0 Hz");
    EXPECT_NEAR (readout.cents, 0.0f, 1e-3f);
    EXPECT_EQ (readout.dbText, "-3.2 dB");

    snapshot.noteHz = 261.63f;
    readout.update (snapshot, true);
    EXPECT_EQ (readout.noteText, "C4");

    // A change of a cent or less alone does not repaint; more does. (At 30 Hz a cent and a half
    // leaves the frequency text as it is.)
    snapshot.noteHz = 30.0f;
    readout.update (snapshot, true);
    snapshot.noteHz = 30.0f * std::pow (2.0f, 0.9f / 1200.0f);
    // 0.9 cent changes neither the note nor the 30.0 Hz text, so update reports no repaint.
    EXPECT_FALSE (readout.update (snapshot, true));
    snapshot.noteHz = 30.0f * std::pow (2.0f, 1.5f / 1200.0f);
    EXPECT_EQ (juce::String (snapshot.noteHz, 1), "30.0");
    // 1.5 cents is a change of more than a cent, so update reports a repaint even though the Hz
    // text is unchanged.
    EXPECT_TRUE (readout.update (snapshot, true));

    snapshot.noteHeld = false;
    readout.update (snapshot, true);
    EXPECT_EQ (readout.noteText, "--");
    EXPECT_EQ (readout.hzText, "no pitch");
    readout.update (snapshot, false);
    EXPECT_EQ (readout.dbText, "OFF");
    // The same switched-off state handed in again needs no repaint.
    EXPECT_FALSE (readout.update (snapshot, false));
}

TEST (Displays, HarmonicScopePartialsAndVeil)
{
    HarmonicScope scope;
    scope.setSize (404, 234);
    SmartHarmonicFilter::Snapshot snapshot;
    snapshot.tailDb.fill (-120.0f);
    snapshot.serial = 1;
    const auto partialAt = [&] (float hz)
    {
        snapshot.numPartials = 1;
        snapshot.partialHz[0] = hz;
        // Counts cyan only inside the plot rectangle (10, 24, 384, 197).
        snapshot.partialWeight[0] = 2.0f; // draws like 1
        ++snapshot.serial;
        scope.update (snapshot, true);
        const auto image = snapshotOf (scope, 404, 234);
        return pixelsLike (image, Theme::cyan, { 10, 24, 384, 197 }, 40);
    };
    EXPECT_GT (partialAt (1000.0f), 10);
    // Partials at 40 Hz and 13 kHz draw nothing inside the plot.
    EXPECT_EQ (partialAt (40.0f), 0);
    EXPECT_EQ (partialAt (13000.0f), 0);

    // The veil follows the switch handed to update, whatever the snapshot says.
    snapshot.numPartials = 0;
    snapshot.smartOn = false;
    ++snapshot.serial;
    scope.update (snapshot, true);
    const auto on = snapshotOf (scope, 404, 234);
    scope.update (snapshot, false);
    const auto off = snapshotOf (scope, 404, 234);
    // The middle of the plot, where the veil's message is drawn.
    const juce::Rectangle<int> plotCentre (100, 100, 200, 40);
    EXPECT_FALSE (identical (on, off));
    EXPECT_GT (pixelsLike (off, Theme::textDim, plotCentre, 30), 20); // the message
    EXPECT_EQ (pixelsLike (on, Theme::textDim, plotCentre, 30), 0);
}

TEST (Displays, HarmonicScopeDrawsEverySecondAnalysisAndTheLast)
{
    // Every analysis moves the curves (the hold falls 2.5 dB per analysis, drawn or not); the plot
    // is repainted for the first, then every second one, and for one left undrawn when none follows.
    HarmonicScope scope;
    scope.setSize (404, 234);
    SmartHarmonicFilter::Snapshot snapshot;
    snapshot.tailDb.fill (-20.0f);
    const auto next = [&] (float tailDb)
    {
        snapshot.tailDb.fill (tailDb);
        ++snapshot.serial;
        return scope.update (snapshot, true);
    };
    EXPECT_TRUE (next (-20.0f));
    EXPECT_FALSE (next (-90.0f));
    // The hold starts at -20 and falls 2.5 dB for the second analysis, giving -22.5, even though
    // the input dropped to -90.
    EXPECT_EQ (scope.tailHoldDb[5], -22.5f); // moved, though not drawn
    EXPECT_TRUE (next (-90.0f));
    EXPECT_EQ (scope.tailHoldDb[5], -25.0f);
    EXPECT_FALSE (next (-90.0f));
    EXPECT_TRUE (scope.update (snapshot, true));  // no new analysis: the one left undrawn is drawn
    EXPECT_FALSE (scope.update (snapshot, true)); // and then nothing
    EXPECT_TRUE (scope.update (snapshot, false)); // the veil at once
    EXPECT_FALSE (scope.update (snapshot, false));
}

TEST (Displays, HarmonicScopeRepaintsFromTheHighestAnalysisDown)
{
    // Between the pictures of two analyses no pixel changes above the higher of their tops (less
    // 3 pixels for the line): the plot's repaint may start there.
    HarmonicScope scope;
    scope.setSize (404, 234);
    SmartHarmonicFilter::Snapshot snapshot;
    juce::Random random (17);
    auto before = snapshotOf (scope, 404, 234);
    float topBefore = scope.analysisTop();
    for (int step = 0; step < 12; ++step)
    {
        for (size_t b = 0; b < snapshot.tailDb.size(); ++b)
        {
            // Every third step spreads the levels wider (× 1.4), so the analysis top moves both up
            // and down over the run.
            snapshot.tailDb[b] = -95.0f + 60.0f * random.nextFloat() * (step % 3 == 0 ? 1.4f : 0.5f);
            snapshot.cutDb[b] = -12.0f * random.nextFloat();
        }
        snapshot.numPartials = step % 4;
        for (int j = 0; j < snapshot.numPartials; ++j)
        {
            snapshot.partialHz[(size_t) j] = 100.0f + 2000.0f * random.nextFloat();
            snapshot.partialWeight[(size_t) j] = random.nextFloat();
        }
        snapshot.noteHeld = step % 5 == 4;
        snapshot.noteHz = 220.0f;
        ++snapshot.serial;
        scope.update (snapshot, true);
        const auto after = snapshotOf (scope, 404, 234);
        const float top = scope.analysisTop();
        int firstChangedRow = 234;
        // Scans rows from the top for the first pixel that differs; 234 means nothing changed.
        for (int y = 0; y < 234 && firstChangedRow == 234; ++y)
            for (int x = 0; x < 404; ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                {
                    firstChangedRow = y;
                    break;
                }
        // A smaller y is higher on screen, so the bound is the higher of the two tops, less 3
        // pixels.
        EXPECT_GE ((float) firstChangedRow, std::min (topBefore, top) - 3.0f) << "step " << step;
        EXPECT_LT (firstChangedRow, 234) << "step " << step << ": nothing moved";
        before = after;
        topBefore = top;
    }
}

TEST (Displays, HarmonicScopeBeforeTheFirstAnalysisIsEmpty)
{
    // The engine's record before any hop has serial 0 and every level at 0 dB, which would fill
    // the whole plot: the scope shows an empty plot instead, and no veil while SMART is on.
    HarmonicScope scope;
    scope.update (SmartHarmonicFilter::Snapshot(), true);
    const auto image = snapshotOf (scope, 404, 234);
    const juce::Rectangle<int> plot (10, 24, 384, 197);
    EXPECT_EQ (pixelsLike (image, Theme::accent, plot, 40), 0); // no heard line along the top
    // The violet fill would tint the plot: there the well keeps its own near-neutral dark.
    double blueExcess = 0.0;
    for (int y = plot.getY(); y < plot.getBottom(); ++y)
        for (int x = plot.getX(); x < plot.getRight(); ++x)
            blueExcess += image.getPixelAt (x, y).getBlue() - image.getPixelAt (x, y).getGreen();
    // Averaged over the plot, blue exceeds green by less than 10 per pixel, so the plot carries no
    // violet tint.
    EXPECT_LT (blueExcess / (plot.getWidth() * plot.getHeight()), 10.0);
    EXPECT_EQ (pixelsLike (image, Theme::textDim, { 100, 100, 200, 40 }, 30), 0); // no veil message
}

TEST (Displays, HarmonicScopeTailHoldFallsPerSnapshot)
{
    HarmonicScope scope;
    SmartHarmonicFilter::Snapshot snapshot;
    snapshot.tailDb.fill (-20.0f);
    snapshot.cutDb.fill (-8.0f);
    snapshot.serial = 1;
    scope.update (snapshot, true); // the first analysis is taken as it is
    EXPECT_EQ (scope.tailHoldDb[10], -20.0f);
    EXPECT_EQ (scope.cutSmoothDb[10], -8.0f);

    snapshot.tailDb.fill (-60.0f);
    snapshot.cutDb.fill (0.0f);
    for (int i = 1; i <= 16; ++i)
    {
        ++snapshot.serial;
        scope.update (snapshot, true);
        // One 2.5 dB fall per new serial: after 16 analyses, -20 - 40 reaches the -60 floor.
        EXPECT_FLOAT_EQ (scope.tailHoldDb[10], std::max (-20.0f - 2.5f * (float) i, -60.0f)) << i;
    }
    // Sixteen analyses toward 0 leave -8 / 65536 = -8 / 2^16, so the smoothed cut moves halfway to
    // its target at each analysis.
    EXPECT_FLOAT_EQ (scope.cutSmoothDb[10], -8.0f / 65536.0f);
    scope.update (snapshot, true); // the same serial again: nothing moves
    EXPECT_FLOAT_EQ (scope.tailHoldDb[10], -60.0f);
    EXPECT_FLOAT_EQ (scope.cutSmoothDb[10], -8.0f / 65536.0f);

    snapshot.tailDb.fill (-10.0f); // a rise shows at once
    ++snapshot.serial;
    scope.update (snapshot, true);
    EXPECT_EQ (scope.tailHoldDb[10], -10.0f);
}

TEST (Displays, SmartSwitchStates)
{
    SmartSwitch button;
    const auto shot = [&] (bool on, juce::Button::ButtonState state, float glow)
    {
        button.setToggleState (on, juce::dontSendNotification);
        button.setState (state);
        button.setGlow (glow);
        return snapshotOf (button, 196, 52);
    };
    // Off: the lamp is dark whatever the glow; hovering only strengthens the border.
    EXPECT_TRUE (identical (shot (false, juce::Button::buttonNormal, 0.0f), shot (false, juce::Button::buttonNormal, 1.0f)));
    const auto offNormal = shot (false, juce::Button::buttonNormal, 0.0f), offOver = shot (false, juce::Button::buttonOver, 0.0f);
    EXPECT_FALSE (identical (offNormal, offOver));
    // The body's mean brightness is the same with and without hover, so the difference lies
    // outside this area, in the border.
    EXPECT_NEAR (meanBrightness (offNormal, { 40, 10, 100, 30 }), meanBrightness (offOver, { 40, 10, 100, 30 }), 1e-4f);
    // On: hovering changes nothing; the glow brightens the lamp; pressing darkens the body.
    EXPECT_TRUE (identical (shot (true, juce::Button::buttonNormal, 0.5f), shot (true, juce::Button::buttonOver, 0.5f)));
    EXPECT_FALSE (identical (shot (true, juce::Button::buttonNormal, 0.0f), shot (true, juce::Button::buttonNormal, 1.0f)));
    const auto onDown = shot (true, juce::Button::buttonDown, 0.5f), onNormal = shot (true, juce::Button::buttonNormal, 0.5f);
    // Pressing darkens the middle of the body, around x 60 to 140.
    EXPECT_LT (meanBrightness (onDown, { 60, 5, 80, 40 }), meanBrightness (onNormal, { 60, 5, 80, 40 }));
    // The area at (12, 18) covers the lamp, which is lit only when the switch is on.
    EXPECT_GT (meanBrightness (onNormal, { 12, 18, 22, 16 }),
               meanBrightness (offNormal, { 12, 18, 22, 16 }) + 0.1f); // the lit lamp
}

TEST (Displays, DonateButtonStates)
{
    EXPECT_EQ (DonateButton::bodyColour (false, false), Theme::accent);
    EXPECT_EQ (DonateButton::bodyColour (true, false), Theme::accent.brighter (0.1f));
    EXPECT_EQ (DonateButton::bodyColour (true, true), Theme::accent.brighter (0.1f).darker (0.12f));
    // The first flag brightens the accent by 0.1 and the second darkens it by 0.12. With both set,
    // the brightening is applied first.
    EXPECT_EQ (DonateButton::bodyColour (false, true), Theme::accent.darker (0.12f));

    DonateButton button;
    EXPECT_EQ (button.getButtonText(), "Donate");
    const auto image = snapshotOf (button, 108, 28);
    // The pill right of the text is painted in the exact accent colour, with no shading.
    EXPECT_EQ (image.getPixelAt (95, 14), Theme::accent); // the pill body, right of the text
}
