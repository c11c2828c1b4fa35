/*
 * Turns a SMART analysis snapshot into the three texts the readout shows (the note name with its
 * octave, the frequency and the clash cut) plus a tuning offset, and paints them in two columns
 * over a display well. update caches both what it was handed and what it produced, so the editor
 * can call it on every refresh and it repaints only when something visible moved. paint and the
 * accessibility text read nothing but the members that update sets.
 */
#include "displays/NoteReadout.h"

#include "displays/DisplayAccessibility.h"

#include "style/AppFonts.h"
#include "style/SkeuoPanel.h"
#include "style/Theme.h"

bool NoteReadout::update (const SmartHarmonicFilter::Snapshot& snapshot, bool smartOn)
{
    // The texts are made only when what they are made from changed.
    if (snapshot.noteHz == madeFromHz && snapshot.noteHeld == madeFromHeld && snapshot.reductionDb == madeFromReductionDb
        && smartOn == madeFromSmartOn)
        return false;
    // These are stored before the texts are built, so a changed snapshot that still yields the
    // same texts is not rebuilt on the next call either.
    madeFromHz = snapshot.noteHz;
    madeFromHeld = snapshot.noteHeld;
    madeFromReductionDb = snapshot.reductionDb;
    madeFromSmartOn = smartOn;

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::String newNote = "--", newHz = "no pitch", newDb;
    float newCents = 0.0f, reduction = 0.0f;
    // A pitch counts only above 20 Hz and while the snapshot holds it; otherwise the texts stay
    // "--" and "no pitch" and cents stay 0.
    const bool newHasNote = snapshot.noteHz > 20.0f && snapshot.noteHeld;
    if (newHasNote)
    {
        // m is the MIDI note number. 440 Hz gives 69 exactly: n = 69, names[9] is "A" and the
        // octave is 69 / 12 - 1 = 4, so "A4". 452 Hz gives m of about 69.47: still "A4", with
        // cents of about +47.
        const double m = 12.0 * std::log2 (snapshot.noteHz / 440.0) + 69.0;
        const int n = (int) std::lround (m);
        // The double modulo keeps the index in 0..11 even for a negative n.
        newNote = juce::String (names[((n % 12) + 12) % 12]) + juce::String (n / 12 - 1);
        newHz = juce::String (snapshot.noteHz, 1) + " Hz";
        newCents = (float) ((m - n) * 100.0);
    }
    if (smartOn)
    {
        // A positive reduction shows as no cut. The clamped value is also what paint uses to
        // choose the clash colour.
        reduction = std::min (snapshot.reductionDb, 0.0f);
        // Less than half a display step of cut shows as 0.0 dB, never "-0.0 dB".
        newDb = juce::String (reduction > -0.05f ? 0.0f : reduction, 1) + " dB";
    }
    else
    {
        newDb = "OFF";
    }

    // Cents are compared with the last painted value, not the last computed one. A slow drift is
    // stored only once it is more than 1 cent away from what is shown, so sub-cent steps still add
    // up to a repaint.
    if (newNote != noteText || newHz != hzText || newDb != dbText || newHasNote != hasNote || smartOn != smartEnabled
        || std::abs (newCents - cents) > 1.0f)
    {
        noteText = newNote;
        hzText = newHz;
        dbText = newDb;
        cents = newCents;
        shownReductionDb = reduction;
        hasNote = newHasNote;
        smartEnabled = smartOn;
        repaint();
        return true;
    }
    return false;
}

void NoteReadout::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    SkeuoPanel::paintDisplayWell (g, *this, wellCorner);
    // W and H are the content size inside 10 px side margins and 6 px above and below. The left
    // column takes 54% of W, and the right column right-aligns its text in the rest.
    const float W = std::max (w - 20.0f, 0.0f), H = std::max (h - 12.0f, 0.0f);
    const float L = std::min (W, 0.54f * W);

    // Each column stacks rows from y = 6, each taking what is left of its nominal height.
    struct Column
    {
        float x, width, y = 6.0f, remaining;
        // Rows shrink once the column runs out of height. With H = 48 the label takes 12, the note
        // 30, and the strip only the 6 px that are left.
        juce::Rectangle<float> row (float nominal)
        {
            const float height = std::min (remaining, nominal);
            const juce::Rectangle<float> r (x, y, width, height);
            y += height;
            remaining -= height;
            return r;
        }
    };

    Column left{ 10.0f, L, 6.0f, H };
    g.setColour (Theme::textDim);
    g.setFont (AppFonts::industrial (9.0f));
    g.drawText ("DRY NOTE", left.row (12.0f), juce::Justification::centredLeft, true);
    g.setColour (hasNote ? Theme::accent.brighter (0.2f) : Theme::textDim.withAlpha ((juce::uint8) 0x80));
    g.setFont (AppFonts::mono (24.0f));
    g.drawText (noteText, left.row (30.0f), juce::Justification::centredLeft, true);
    const auto stripRow = left.row (8.0f);
    // Skipped when the column had no height left for the strip.
    if (stripRow.getHeight() > 0.0f)
    {
        const float mw = std::max (L - 6.0f, 0.0f), mh = std::max (stripRow.getHeight() - 4.0f, 0.0f),
                    top = stripRow.getY() + 2.0f;
        g.setColour (Theme::background.brighter (0.08f));
        g.fillRoundedRectangle (10.0f, top, mw, mh, 2.0f);
        g.setColour (Theme::text.withAlpha ((juce::uint8) 0x40));
        g.fillRect (10.0f + mw / 2.0f - 0.5f, top - 1.0f, 1.0f, mh + 2.0f);
        if (hasNote)
        {
            // ±50 cents reaches the strip's ends, and anything beyond is clamped. With mw = 100
            // the centre line is at 60, and +25 cents puts the marker at 85.
            const float x = 10.0f + mw / 2.0f + (mw / 2.0f) * juce::jlimit (-1.0f, 1.0f, cents / 50.0f);
            g.setColour (Theme::cyan);
            g.fillRoundedRectangle (x - 2.0f, top - 1.5f, 4.0f, mh + 3.0f, 1.5f);
        }
    }

    Column right{ 10.0f + L, W - L, 6.0f, H };
    g.setColour (hasNote ? Theme::text : Theme::textDim.withAlpha ((juce::uint8) 0x99));
    g.setFont (AppFonts::numeric (12.5f));
    g.drawText (hzText, right.row (16.0f), juce::Justification::centredRight, true);
    // A 4 px gap between the frequency and the cut label.
    right.row (4.0f);
    g.setColour (Theme::textDim);
    g.setFont (AppFonts::industrial (9.0f));
    g.drawText ("CLASH CUT", right.row (12.0f), juce::Justification::centredRight, true);
    // A cut smaller than half a dB is drawn in plain text colour, not in the clash colour.
    if (smartEnabled)
        g.setColour (shownReductionDb < -0.5f ? Theme::clash : Theme::text.withAlpha ((juce::uint8) 0xCC));
    else
        g.setColour (Theme::textDim.withAlpha ((juce::uint8) 0x99));
    g.setFont (AppFonts::numeric (17.0f));
    g.drawText (dbText, right.row (20.0f), juce::Justification::centredRight, true);
}

NoteReadout::NoteReadout() { setTitle ("Dry note"); }

std::unique_ptr<juce::AccessibilityHandler> NoteReadout::createAccessibilityHandler()
{
    return displayAccessibility (*this,
                                 [this]() -> juce::String
                                 {
                                     // With SMART off the text reads only that, without the note.
                                     if (!smartEnabled)
                                         return "SMART off";
                                     return (hasNote ? noteText + ", " + hzText : juce::String ("no pitch")) + ", clash cut "
                                            + dbText;
                                 });
}
