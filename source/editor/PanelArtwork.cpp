/*
 * Draws the faceplate's unchanging artwork and caches it. The constructor makes the spray wordmark
 * and, from a fixed random seed, a worn-metal texture image at twice the design size. render lays
 * down the panel, header, hazard strip, sections and their printing, then the texture at 80 %
 * opacity, then the screws, and last the wells given to setWells. paint calls render only when the
 * physical scale, the size or the shown type differs from what the cached image was drawn for;
 * otherwise it just copies that image.
 */
#include "editor/PanelArtwork.h"

#include "editor/EditorLayout.h"
#include "editor/Faceplate.h"
#include "style/AppFonts.h"
#include "style/AppLogo.h"
#include "style/SkeuoPanel.h"
#include "style/Theme.h"

namespace
{
// Prints a section's title and code, then a faint accent rule 25 units below the section's top,
// inset 14 units on each side; a section 28 units wide or less gets no rule.
void paintPanelTitle (juce::Graphics& g, size_t section)
{
    Faceplate::draw (g, Faceplate::sectionTitle (section));
    Faceplate::draw (g, Faceplate::sectionCode (section));
    const auto a = EditorLayout::kSections[section].toFloat();
    g.setColour (Theme::accent.withAlpha ((juce::uint8) 0x38));
    if (a.getRight() - 14.0f > a.getX() + 14.0f)
        g.fillRect (a.getX() + 14.0f, a.getY() + 25.0f, a.getWidth() - 28.0f, 1.0f);
}

// Maps opacity to an alpha byte: zero or below gives fully transparent, above one is clamped to
// opaque, and in between it rounds, e.g. 0.075 × 255 = 19.125 gives alpha 19.
juce::Colour withOpacity (juce::Colour c, float opacity)
{
    return opacity <= 0.0f ? juce::Colours::transparentBlack
                           : c.withAlpha ((juce::uint8) juce::roundToInt (std::min (opacity, 1.0f) * 255.0f));
}
} // namespace

PanelArtwork::PanelArtwork()
{
    wordmark = SkeuoPanel::createSprayWordmark ("TESSAL", AppFonts::brand (62.0f), Theme::accent, 300, 92, 2.0f, 31, true);

    // With a fixed seed, every construction draws the identical texture.
    juce::Random random (5151);
    const int width = EditorLayout::designWidth * 2, height = EditorLayout::designHeight * 2;
    juce::Image image (juce::Image::ARGB, width, height, true);

    // One random walk down the rows, each value keeping 85 % of the last plus fresh noise, so
    // neighbouring rows share a slowly drifting brightness.
    std::vector<float> drift ((size_t) height);
    float r = 0.0f;
    for (auto& d : drift)
        d = r = r * 0.85f + (random.nextFloat() - 0.5f) * 0.9f;

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
        {
            float c = 0.0f;
            for (int x = 0; x < width; ++x)
            {
                c = c * 0.9f + (random.nextFloat() - 0.5f) * 0.6f;
                const float v = c * 0.75f + drift[(size_t) y] * 0.55f;
                // The light side is capped at 0.075 alpha and the dark side gets 1.6 times that,
                // up to 0.12, so the grain darkens more than it lightens.
                const float a = std::min (std::abs (v) * 0.055f, 0.075f);
                pixels.setPixelColour (
                    x, y, v > 0.0f ? withOpacity (juce::Colours::white, a) : withOpacity (juce::Colours::black, a * 1.6f));
            }
        }
        // One speck per 700 pixels: about 70 % are dark at 0.35 to 0.65 alpha, and the rest are
        // faint light ones at 0.08 to 0.18.
        const int specks = (width * height) / 700;
        for (int i = 0; i < specks; ++i)
        {
            const int x = random.nextInt (width), y = random.nextInt (height);
            const float f1 = random.nextFloat(), f2 = random.nextFloat();
            pixels.setPixelColour (x,
                                   y,
                                   f1 < 0.7f ? withOpacity (juce::Colours::black, f2 * 0.3f + 0.35f)
                                             : withOpacity (juce::Colours::white, f2 * 0.1f + 0.08f));
        }
    }

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    // Darkens the lower part, fading in from transparent at y 427.8 to full colour at the bottom
    // edge, 690.
    g.setGradientFill (
        juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, 427.8f, juce::Colour (0x6b05060a), 0.0f, 690.0f, false));
    g.fillRect (0.0f, 414.0f, 1100.0f, 276.0f);

    for (int i = 0; i < 14; ++i)
    {
        const float x = random.nextFloat() * 1100.0f, y = random.nextFloat() * 690.0f,
                    radius = random.nextFloat() * 90.0f + 25.0f;
        const bool purple = random.nextBool();
        const float a = random.nextFloat() * 0.06f + 0.04f;
        const auto colour = (purple ? juce::Colour (0xff3a2a8a) : juce::Colours::black).withAlpha (a);
        g.setGradientFill (juce::ColourGradient (colour, x, y, colour.withAlpha (0.0f), x + radius, y, true));
        g.fillEllipse (x - radius, y - 0.75f * radius, 2.0f * radius, 1.5f * radius);
    }

    for (int i = 0; i < 140; ++i)
    {
        const float x = random.nextFloat() * 1100.0f, y = random.nextFloat() * 690.0f;
        const float f3 = random.nextFloat(), f4 = random.nextFloat(), f5 = random.nextFloat(), f6 = random.nextFloat(),
                    f7 = random.nextFloat();
        const float length = f3 * f4 * 260.0f + 12.0f;
        const float angle = (f5 - 0.5f) * 0.9f + (f6 < 0.25f ? 1.4f : 0.0f);
        const auto colour = f7 < 0.65f ? juce::Colours::white.withAlpha (random.nextFloat() * 0.1f + 0.045f)
                                       : juce::Colours::black.withAlpha (0.25f);
        const float thickness = random.nextFloat() * 0.5f + 0.5f;
        const juce::Line<float> line (x, y, x + std::cos (angle) * length, y + std::sin (angle) * length);
        g.setColour (colour);
        g.drawLine (line, thickness);
        if (random.nextFloat() < 0.3f)
        {
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
            g.drawLine (line.getStart().x, line.getStart().y + 0.9f, line.getEnd().x, line.getEnd().y + 0.9f, 0.5f);
        }
    }

    // Small marks near the borders, each 10 to 14 units in from one edge and lying along it for
    // 1.5 to 8.5 units.
    for (int i = 0; i < 90; ++i)
    {
        const bool horizontal = random.nextBool();
        const float p = random.nextFloat(), d = random.nextFloat() * 4.0f + 10.0f;
        const bool first = random.nextBool();
        const float x = horizontal ? p * 1100.0f : (first ? d : 1100.0f - d);
        const float y = horizontal ? (first ? d : 690.0f - d) : p * 690.0f;
        const float s5 = random.nextFloat(), s6 = random.nextFloat(), opacity = random.nextFloat() * 0.18f + 0.10f;
        g.setColour (juce::Colour (0xff8e95ad).withAlpha (opacity));
        const float across = s6 * 1.8f + 0.8f, along = s5 * 7.0f + 1.5f;
        g.fillRect (x, y, horizontal ? along : across, horizontal ? across : along);
    }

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

void PanelArtwork::paint (juce::Graphics& g, float w, float h, int shownType)
{
    // The physical scale is part of the cache key, so a change of display scale or zoom redraws at
    // the new resolution.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != renderedScale || w != renderedWidth || h != renderedHeight || shownType != renderedType || !rendered.isValid())
    {
        // An opaque RGB image is enough because render fills everything with the background first.
        // Each side is rounded and kept at least 1 pixel, so a zero size still gives a valid
        // image.
        rendered = juce::Image (
            juce::Image::RGB, std::max (1, juce::roundToInt (w * scale)), std::max (1, juce::roundToInt (h * scale)), false);
        juce::Graphics onImage (rendered);
        onImage.addTransform (juce::AffineTransform::scale (scale));
        render (onImage, w, h, shownType);
        renderedScale = scale;
        renderedWidth = w;
        renderedHeight = h;
        renderedType = shownType;
    }
    // At the zooms whose scale is a power of two (50, 100, 200 %) this undoes the context's scale
    // exactly, and the copy is pixel for pixel what drawing the faceplate there would give.
    g.drawImageTransformed (rendered, juce::AffineTransform::scale (1.0f / scale));
}

void PanelArtwork::setWells (std::vector<Well> wellsUnderDisplays)
{
    wells = std::move (wellsUnderDisplays);
    // An invalid image fails the cache check in paint, so the next paint redraws with the new
    // wells.
    rendered = {};
}

void PanelArtwork::render (juce::Graphics& g, float w, float h, int shownType) const
{
    g.fillAll (Theme::background);
    SkeuoPanel::paintPanel (g, { 10.0f, 10.0f, std::max (w - 20.0f, 0.0f), std::max (h - 20.0f, 0.0f) }, 1.6f, Theme::panel);

    g.setGradientFill (juce::ColourGradient (Theme::brand.withAlpha ((juce::uint8) 0x4C),
                                             520.0f,
                                             30.0f,
                                             Theme::brand.withAlpha ((juce::uint8) 0),
                                             980.0f,
                                             30.0f,
                                             true));
    g.fillRect (12.0f, 12.0f, 1076.0f, 300.0f);

    g.setOpacity (1.0f);
    if (wordmark.isValid() && !g.getClipBounds().isEmpty())
        g.drawImage (wordmark, EditorLayout::kLogo.toFloat());

    Faceplate::draw (g, Faceplate::tagline());

    const auto logo = AppLogo::image();
    if (logo.isValid())
    {
        // The logo is fitted to the header's height less 6, keeping its aspect, unless that makes
        // it wider than 150. For example, in a 46-unit header a 1000 by 100 logo would fit at 40
        // high and 400 wide, so it becomes 150 by 15 instead.
        float logoHeight = (float) EditorLayout::kHeader.getHeight() - 6.0f;
        float logoWidth = logoHeight * (float) logo.getWidth() / (float) std::max (logo.getHeight(), 1);
        if (logoWidth > 150.0f)
        {
            logoWidth = 150.0f;
            logoHeight = 150.0f * (float) logo.getHeight() / (float) logo.getWidth();
        }
        g.setOpacity (1.0f);
        g.drawImage (logo,
                     juce::Rectangle<float> ((float) EditorLayout::kHeader.getRight() - logoWidth - 6.0f,
                                             (float) EditorLayout::kHeader.getCentreY() - logoHeight / 2.0f,
                                             logoWidth,
                                             logoHeight));
    }

    {
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path strip;
        const auto stripArea = EditorLayout::kStrip.toFloat();
        strip.addRoundedRectangle (stripArea, 2.0f);
        g.reduceClipRegion (strip);
        g.setColour (juce::Colour (0xbf090909));
        g.fillRect (stripArea);
        g.setColour (Theme::brand.withAlpha ((juce::uint8) 0xB0));
        // Stripes start every 18 units from x 12, and the test comes after drawing. So the last
        // one starts at 1074, 60 stripes span the strip, and the rounded clip trims whatever
        // reaches past it.
        for (float x0 = 12.0f;; x0 += 18.0f)
        {
            juce::Path stripe;
            stripe.addQuadrilateral (x0, 116.0f, x0 + 9.0f, 116.0f, x0 + 17.0f, 108.0f, x0 + 8.0f, 108.0f);
            g.fillPath (stripe);
            if (x0 >= 1070.0f)
                break;
        }
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x2E),
                                                 0.0f,
                                                 108.0f,
                                                 juce::Colours::black.withAlpha ((juce::uint8) 0x59),
                                                 0.0f,
                                                 116.0f,
                                                 false));
        g.fillRect (stripArea);
    }

    for (size_t i = 0; i < EditorLayout::kSections.size(); ++i)
        SkeuoPanel::paintPanel (g, EditorLayout::kSections[i].toFloat(), 1.4f, Theme::panelLight);
    for (size_t i = 0; i < EditorLayout::kSections.size(); ++i)
        paintPanelTitle (g, i);

    Faceplate::draw (g, Faceplate::spaceSubtitle (shownType));
    Faceplate::draw (g, Faceplate::smartSubtitle());
    Faceplate::draw (g, Faceplate::marquee());
    Faceplate::draw (g, Faceplate::signature());

    if (backdrop.isValid())
    {
        // The texture goes over all the printing but under the screws and wells; opacity goes back
        // to 1 so the drawing that follows is not faded.
        g.setOpacity (0.8f);
        g.drawImage (backdrop, juce::Rectangle<int> (EditorLayout::designWidth, EditorLayout::designHeight).toFloat());
        g.setOpacity (1.0f);
    }

    for (const auto& screw : Faceplate::screws (w, h))
        SkeuoPanel::paintScrew (g, screw.centre, Faceplate::screwRadius, screw.index);

    // Last, as the displays drew them over everything: in each display's own coordinates and
    // bounds.
    for (const auto& well : wells)
    {
        // The origin moves to the well's corner and the clip shrinks to its bounds, so the
        // printing callback draws in exactly the coordinates it would have inside its display.
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (well.bounds.getPosition());
        g.reduceClipRegion (well.bounds.withZeroOrigin());
        SkeuoPanel::paintRecessedWell (g, well.bounds.withZeroOrigin().toFloat(), well.corner);
        if (well.printing)
            well.printing (g);
    }
}
