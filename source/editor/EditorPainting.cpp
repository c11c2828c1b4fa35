// The faceplate: the worn-metal texture and the wordmark rendered once, and the panel artwork.

#include "editor/TessalAudioProcessorEditor.h"
#include "style/AppFonts.h"
#include "style/AppLogo.h"
#include "style/SkeuoPanel.h"
#include "style/Theme.h"

namespace
{
// Indexed by the selected algorithm type, 0 to 2, in the same order as typeNames; paint clamps its
// index into this table, so a note is always printed.
const char* const engineNotes[] = { "8-LINE FDN  +  EARLY REFLECTIONS", "DATTORRO FIGURE-8 TANK", "3 DISPERSIVE SPRINGS" };
const char* const typeNames[] = { "ROOM", "PLATE", "SPRING" };

// Prints a panel's title at its top left, its code at the top right, then a thin accent rule 25
// units down, inset 14 on each side. The rule is skipped when the area is 28 units wide or less,
// where it would have no width.
void paintPanelTitle (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& code)
{
    const auto a = area.toFloat();
    g.setColour (Theme::accent);
    g.setFont (AppFonts::heading (13.0f));
    g.drawText (title, juce::Rectangle<float> (a.getX() + 16.0f, a.getY() + 7.0f, a.getWidth() - 60.0f, 16.0f), juce::Justification::topLeft, true);
    g.setColour (Theme::text.withAlpha ((juce::uint8) 0x4C));
    g.setFont (AppFonts::industrial (10.0f));
    g.drawText (code, juce::Rectangle<float> (a.getRight() - 46.0f, a.getY() + 8.0f, 34.0f, 14.0f), juce::Justification::centredRight, true);
    g.setColour (Theme::accent.withAlpha ((juce::uint8) 0x38));
    if (a.getRight() - 14.0f > a.getX() + 14.0f)
        g.fillRect (a.getX() + 14.0f, a.getY() + 25.0f, a.getWidth() - 28.0f, 1.0f);
}

// Zero or negative opacity gives fully transparent black, and anything above 1 counts as 1. For
// instance, 0.075 gives alpha round(19.125) = 19 out of 255.
juce::Colour withOpacity (juce::Colour c, float opacity)
{
    return opacity <= 0.0f ? juce::Colours::transparentBlack : c.withAlpha ((juce::uint8) juce::roundToInt (std::min (opacity, 1.0f) * 255.0f));
}
} // namespace

// Builds the wordmark image and the worn-metal texture into member images; paint only draws them.
// The texture is made at twice the design size and drawn through a 2× scale.
void TessalAudioProcessorEditor::renderBackdrop()
{
    wordmark = SkeuoPanel::createSprayWordmark ("TESSAL", AppFonts::brand (62.0f), Theme::accent, 300, 92, 2.0f, 31, true);

    // A fixed seed gives the same sequence of random numbers, so the texture comes out identical
    // each time it is built.
    juce::Random random (5151);
    // Doubling gives two pixels per design unit. The max of 1 keeps the image valid if a design
    // size is zero.
    const int width = std::max (1, designWidth * 2), height = std::max (1, designHeight * 2);
    juce::Image image (juce::Image::ARGB, width, height, true);

    // One drift value per row. Each row keeps 85% of the last row's value plus new noise of up to
    // ±0.45, so neighbouring rows share a shade and the plate shows faint horizontal banding. The
    // walk stays within ±3, since 0.45 / (1 − 0.85) = 3.
    std::vector<float> drift ((size_t) height);
    float r = 0.0f;
    for (auto& d : drift)
        d = r = r * 0.85f + (random.nextFloat() - 0.5f) * 0.9f;

    {
        // The pixel access lives in this block, so it is released before a Graphics context draws
        // on the same image below.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            // Reset for each row. c is noise smoothed along x, keeping 90% of the previous pixel,
            // which stretches the grain sideways.
            float c = 0.0f;
            for (int x = 0; x < width; ++x)
            {
                c = c * 0.9f + (random.nextFloat() - 0.5f) * 0.6f;
                const float v = c * 0.75f + drift[(size_t) y] * 0.55f;
                // Alpha grows with the size of v and is capped at 0.075. Positive v lightens with
                // white; negative v darkens with black at 1.6 times that alpha. For v = 1, a =
                // 0.055, giving white at alpha 14; for v = −1, black at 0.088, alpha 22.
                const float a = std::min (std::abs (v) * 0.055f, 0.075f);
                pixels.setPixelColour (x, y, v > 0.0f ? withOpacity (juce::Colours::white, a) : withOpacity (juce::Colours::black, a * 1.6f));
            }
        }
        // About one speck per 700 pixels; a 2200 by 1380 image, for instance, gets 4337.
        const int specks = (width * height) / 700;
        for (int i = 0; i < specks; ++i)
        {
            const int x = random.nextInt (width), y = random.nextInt (height);
            const float f1 = random.nextFloat(), f2 = random.nextFloat();
            // Seven in ten specks are dark pits with opacity 0.35 to 0.65; the rest are faint
            // light flecks at 0.08 to 0.18.
            pixels.setPixelColour (x, y, f1 < 0.7f ? withOpacity (juce::Colours::black, f2 * 0.3f + 0.35f)
                                                   : withOpacity (juce::Colours::white, f2 * 0.1f + 0.08f));
        }
    }

    juce::Graphics g (image);
    // From here on everything is drawn in design units, and the 2× scale maps them onto the
    // double-size image.
    g.addTransform (juce::AffineTransform::scale (2.0f));
    // Darkens the lower plate. The gradient is clear at y 427.8 and deepens to a dark tint at 690.
    // The fill starts at 414, and the band above the gradient's start takes its clear start
    // colour.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, 427.8f, juce::Colour (0x6b05060a), 0.0f, 690.0f, false));
    g.fillRect (0.0f, 414.0f, 1100.0f, 276.0f);

    // Fourteen soft stains, each purple or black at random, with a peak alpha of 0.04 to 0.10.
    // Each fades radially over a radius of 25 to 115 units. The ellipse is 2 radii wide but only
    // 1.5 tall, so the fade is complete only at the sides.
    for (int i = 0; i < 14; ++i)
    {
        const float x = random.nextFloat() * 1100.0f, y = random.nextFloat() * 690.0f, radius = random.nextFloat() * 90.0f + 25.0f;
        const bool purple = random.nextBool();
        const float a = random.nextFloat() * 0.06f + 0.04f;
        const auto colour = (purple ? juce::Colour (0xff3a2a8a) : juce::Colours::black).withAlpha (a);
        g.setGradientFill (juce::ColourGradient (colour, x, y, colour.withAlpha (0.0f), x + radius, y, true));
        g.fillEllipse (x - radius, y - 0.75f * radius, 2.0f * radius, 1.5f * radius);
    }

    for (int i = 0; i < 140; ++i)
    {
        const float x = random.nextFloat() * 1100.0f, y = random.nextFloat() * 690.0f;
        const float f3 = random.nextFloat(), f4 = random.nextFloat(), f5 = random.nextFloat(), f6 = random.nextFloat(), f7 = random.nextFloat();
        // Multiplying two uniform numbers skews lengths toward short ones: the range is 12 to 272
        // units, but the mean is 12 + 260/4 = 77.
        const float length = f3 * f4 * 260.0f + 12.0f;
        // Most scratches lie within ±0.45 radians of horizontal. One in four is turned a further
        // 1.4 radians, so it runs steeply.
        const float angle = (f5 - 0.5f) * 0.9f + (f6 < 0.25f ? 1.4f : 0.0f);
        const auto colour = f7 < 0.65f ? juce::Colours::white.withAlpha (random.nextFloat() * 0.1f + 0.045f) : juce::Colours::black.withAlpha (0.25f);
        const float thickness = random.nextFloat() * 0.5f + 0.5f;
        const juce::Line<float> line (x, y, x + std::cos (angle) * length, y + std::sin (angle) * length);
        g.setColour (colour);
        g.drawLine (line, thickness);
        // Three in ten scratches get a thin dark copy 0.9 units lower.
        if (random.nextFloat() < 0.3f)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
            g.drawLine (line.getStart().x, line.getStart().y + 0.9f, line.getEnd().x, line.getEnd().y + 0.9f, 0.5f);
        }
    }

    // Ninety short marks that hug the plate's edges. p picks the place along an edge and d the
    // inset of 10 to 14 units. first chooses the near or far edge, and horizontal chooses top or
    // bottom over left or right.
    for (int i = 0; i < 90; ++i)
    {
        const bool horizontal = random.nextBool();
        const float p = random.nextFloat(), d = random.nextFloat() * 4.0f + 10.0f;
        const bool first = random.nextBool();
        const float x = horizontal ? p * 1100.0f : (first ? d : 1100.0f - d);
        const float y = horizontal ? (first ? d : 690.0f - d) : p * 690.0f;
        const float s5 = random.nextFloat(), s6 = random.nextFloat(), opacity = random.nextFloat() * 0.18f + 0.10f;
        g.setColour (juce::Colour (0xff8e95ad).withAlpha (opacity));
        // Marks lie along their edge: 1.5 to 8.5 units along it and 0.8 to 2.6 across.
        const float across = s6 * 1.8f + 0.8f, along = s5 * 7.0f + 1.5f;
        g.fillRect (x, y, horizontal ? along : across, horizontal ? across : along);
    }

    // Eighteen gouges in any direction, 6 to 28 units long. Each is a dark stroke with a thin
    // light highlight offset by (0.7, 0.9).
    for (int i = 0; i < 18; ++i)
    {
        const float x = random.nextFloat() * 1100.0f, y = random.nextFloat() * 690.0f;
        const float length = random.nextFloat() * 22.0f + 6.0f, angle = random.nextFloat() * juce::MathConstants<float>::twoPi;
        const float x2 = x + std::cos (angle) * length, y2 = y + std::sin (angle) * length;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
        g.drawLine (x, y, x2, y2, 1.3f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x21));
        g.drawLine (x + 0.7f, y + 0.9f, x2 + 0.7f, y2 + 0.9f, 0.6f);
    }
    backdrop = image;
}

// Paints in design coordinates, from back to front. First come the base panel, glow, wordmark,
// tagline, logo, striped strip, section panels, texts and footer. Then the backdrop goes over all
// of them at 80% opacity, and the screws come last, above it.
void TessalAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Theme::background);
    const float w = (float) getWidth(), h = (float) getHeight();
    // The outer plate is inset 10 on every side. The max of 0 keeps its size from going negative
    // when the component is under 20 units.
    SkeuoPanel::paintPanel (g, { 10.0f, 10.0f, std::max (w - 20.0f, 0.0f), std::max (h - 20.0f, 0.0f) }, 1.6f, Theme::panel);

    // A radial glow centred at (520, 30) that fades out 460 units away; the fill limits it to the
    // top 300 units.
    g.setGradientFill (juce::ColourGradient (Theme::brand.withAlpha ((juce::uint8) 0x4C), 520.0f, 30.0f, Theme::brand.withAlpha ((juce::uint8) 0), 980.0f, 30.0f, true));
    g.fillRect (12.0f, 12.0f, 1076.0f, 300.0f);

    g.setOpacity (1.0f);
    // The wordmark is skipped when it failed to build or when nothing of this paint is visible.
    if (wordmark.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImage (wordmark, logoArea.toFloat());

    g.setColour (Theme::text.withAlpha ((juce::uint8) 0x8C));
    g.setFont (AppFonts::industrial (10.5f));
    g.drawText ("SMART REVERB  //  ROOM  -  PLATE  -  SPRING",
                juce::Rectangle<float> ((float) logoArea.getX() + 14.0f, (float) logoArea.getBottom() - 8.0f, 300.0f, 12.0f),
                juce::Justification::centredLeft, true);

    const auto logo = AppLogo::image();
    if (logo.isValid())
    {
        // Fits the logo to the header's height less 6, keeping its aspect ratio, with the width
        // capped at 150. A 400×100 logo in a 40-tall header is 34 tall and 136 wide, so it stays
        // as it is. An 800×100 logo would be 272 wide, so it becomes 150 by 18.75.
        float logoHeight = (float) headerArea.getHeight() - 6.0f;
        float logoWidth = logoHeight * (float) logo.getWidth() / (float) std::max (logo.getHeight(), 1);
        if (logoWidth > 150.0f)
        {
            logoWidth = 150.0f;
            logoHeight = 150.0f * (float) logo.getHeight() / (float) logo.getWidth();
        }
        g.setOpacity (1.0f);
        g.drawImage (logo, juce::Rectangle<float> ((float) headerArea.getRight() - logoWidth - 6.0f,
                                                   (float) headerArea.getCentreY() - logoHeight / 2.0f, logoWidth, logoHeight));
    }

    {
        // The save state undoes the clip at the end of this block, so only the strip is clipped.
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path strip;
        strip.addRoundedRectangle (20.0f, 108.0f, 1060.0f, 8.0f, 2.0f);
        g.reduceClipRegion (strip);
        g.setColour (juce::Colour (0xbf090909));
        g.fillRect (20.0f, 108.0f, 1060.0f, 8.0f);
        g.setColour (Theme::brand.withAlpha ((juce::uint8) 0xB0));
        // Stripes start every 18 units from x 12. The loop stops after the first stripe that
        // starts at or past 1070, which is the one at 1074. The clip trims whatever sticks out
        // past the strip's ends at 20 and 1080.
        for (float x0 = 12.0f;; x0 += 18.0f)
        {
            juce::Path stripe;
            // Each stripe is a parallelogram 9 units wide that leans 8 units to the right over the
            // strip's 8-unit height.
            stripe.addQuadrilateral (x0, 116.0f, x0 + 9.0f, 116.0f, x0 + 17.0f, 108.0f, x0 + 8.0f, 108.0f);
            g.fillPath (stripe);
            if (x0 >= 1070.0f)
                break;
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x2E), 0.0f, 108.0f,
                                                 juce::Colours::black.withAlpha ((juce::uint8) 0x59), 0.0f, 116.0f, false));
        g.fillRect (20.0f, 108.0f, 1060.0f, 8.0f);
    }

    // sections and titles are matched by index, and the loop below relies on both having six
    // entries.
    const juce::Rectangle<int> sections[] = { typeArea, spaceArea, tailArea, smartArea, eqArea, outputArea };
    for (const auto& section : sections)
        SkeuoPanel::paintPanel (g, section.toFloat(), 1.4f, Theme::panelLight);
    const std::pair<const char*, const char*> titles[] = { { "ALGORITHM", "TS-01" }, { "SPACE", "TS-02" }, { "TAIL", "TS-03" },
                                                           { "SMART", "TS-04" },     { "TAIL EQ", "TS-05" }, { "OUTPUT", "TS-06" } };
    for (size_t i = 0; i < 6; ++i)
        paintPanelTitle (g, sections[i], titles[i].first, titles[i].second);

    g.setColour (Theme::text.withAlpha ((juce::uint8) 0x4C));
    g.setFont (AppFonts::industrial (9.5f));
    const int t = typeSelector.selected;
    // An out-of-range type prints no name, but the note index is clamped. A type of −1 therefore
    // prints "  //  " followed by the first note.
    const juce::String typeName = t >= 0 && t <= 2 ? typeNames[t] : "";
    g.drawText (typeName + "  //  " + engineNotes[juce::jlimit (0, 2, t)],
                juce::Rectangle<float> ((float) spaceArea.getX() + 76.0f, (float) spaceArea.getY() + 8.0f, 400.0f, 14.0f),
                juce::Justification::centredLeft, true);
    g.drawText ("KEEPS THE TAIL IN TUNE WITH WHAT'S BEING SUNG  -  CUTS ONLY WHAT CLASHES",
                juce::Rectangle<float> ((float) smartArea.getX() + 76.0f, (float) smartArea.getY() + 8.0f, 480.0f, 14.0f),
                juce::Justification::centredLeft, true);

    g.setColour (Theme::text.withAlpha ((juce::uint8) 0x52));
    g.setFont (AppFonts::industrial (10.5f));
    g.drawText ("CVA-TS1   //   TESSAL   //   SMART REVERB   //   KEEP YOUR TAILS IN TUNE   //   FREE FOREVER",
                juce::Rectangle<float> ((float) footerArea.getX() + 4.0f, (float) footerArea.getY(), 760.0f, (float) footerArea.getHeight()),
                juce::Justification::centredLeft, true);

    {
        const juce::Graphics::ScopedSaveState state (g);
        // Rotates the signature by −0.035 radians about a point 90 units in from the footer's
        // right edge. The save state keeps that rotation from reaching anything drawn later.
        g.addTransform (juce::AffineTransform::rotation (-0.035f, (float) footerArea.getRight() - 90.0f, (float) footerArea.getCentreY()));
        g.setFont (AppFonts::brand (19.0f));
        g.setColour (Theme::accent.withAlpha ((juce::uint8) 0x99));
        g.drawText ("Corvane Audio", juce::Rectangle<float> ((float) footerArea.getRight() - 210.0f, (float) footerArea.getY() - 4.0f, 206.0f, 22.0f),
                    juce::Justification::centredRight, true);
    }

    // Drawn after the panels and texts, so the wear lies over them at 80% opacity. Opacity is
    // reset to 1 before the screws.
    if (backdrop.isValid())
    {
        g.setOpacity (0.8f);
        g.drawImage (backdrop, juce::Rectangle<float> (0.0f, 0.0f, 1100.0f, 690.0f));
        g.setOpacity (1.0f);
    }

    // Screw indices run from 1 to 24 over the six sections' four corners, then from 99 to 102 on
    // the faceplate, so each screw gets a distinct index.
    int index = 1;
    for (const auto& section : sections)
    {
        const auto s = section.toFloat();
        for (const auto& corner : { juce::Point<float> (s.getX() + 9.0f, s.getY() + 9.0f), juce::Point<float> (s.getRight() - 9.0f, s.getY() + 9.0f),
                                    juce::Point<float> (s.getX() + 9.0f, s.getBottom() - 9.0f), juce::Point<float> (s.getRight() - 9.0f, s.getBottom() - 9.0f) })
            SkeuoPanel::paintScrew (g, corner, 3.4f, index++);
    }
    // The faceplate's screws sit on the outer panel inset a further 3, each 9 units in from a
    // corner.
    const auto face = juce::Rectangle<float> (10.0f, 10.0f, std::max (w - 20.0f, 0.0f), std::max (h - 20.0f, 0.0f)).reduced (3.0f);
    index = 99;
    for (const auto& corner : { juce::Point<float> (face.getX() + 9.0f, face.getY() + 9.0f), juce::Point<float> (face.getRight() - 9.0f, face.getY() + 9.0f),
                                juce::Point<float> (face.getX() + 9.0f, face.getBottom() - 9.0f), juce::Point<float> (face.getRight() - 9.0f, face.getBottom() - 9.0f) })
        SkeuoPanel::paintScrew (g, corner, 3.4f, index++);
}
