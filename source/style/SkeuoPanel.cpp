/*
 * Paints the panel's hardware straight into a Graphics context from layered fills, gradients and
 * strokes, and keeps no state between calls. paintPanel clips its shading to the rounded shape
 * inside an inner scope, so the edge lines and outline drawn after that scope are not clipped.
 * paintRecessedWell keeps its clip until it returns. paintDisplayWell asks printedBehind first and
 * only then paints a well. paintScrew and createSprayWordmark take their randomness from a
 * juce::Random seeded by the caller's index or seed, so equal arguments repeat the picture. The
 * wordmark builds one glyph outline and one list of flattened points from it, and the halo,
 * overspray, grain and drips all sample or test against those two.
 */
#include "style/SkeuoPanel.h"

#include "style/Theme.h"

namespace
{
// Corner radius shared by the panel's clip path and its accent outline.
constexpr float panelCorner = 8.0f;

juce::Colour white (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }
juce::Colour black (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); }

// Shrinks by d on each side but by no more than half of either side, so a small rectangle
// collapses to its centre line instead of turning inside out. For example, a rectangle 1.5 wide
// reduced by 1 loses 0.75 on each side and ends with width 0.
juce::Rectangle<float> reducedNotBelowZero (juce::Rectangle<float> r, float d)
{
    return r.reduced (std::min (d, r.getWidth() * 0.5f), std::min (d, r.getHeight() * 0.5f));
}

// Takes a centre and radius and converts them to the top-left and size form that fillEllipse
// expects.
void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}
} // namespace

namespace SkeuoPanel
{
void paintPanel (juce::Graphics& g, juce::Rectangle<float> bounds, float outlineThickness, juce::Colour fill)
{
    // Empty or negative bounds paint nothing, so the clip path and gradients never see a
    // degenerate rectangle.
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    {
        // The saved state ends at the closing brace, so the edge lines and outline below are drawn
        // without the rounded clip.
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (bounds, panelCorner);
        g.reduceClipRegion (clip);

        g.setColour (fill);
        g.fillRect (bounds);

        // Sheen: white fading to fully transparent between the top edge and the vertical centre,
        // so only the upper half brightens.
        g.setGradientFill (juce::ColourGradient (white (0x0D),
                                                 bounds.getX(),
                                                 bounds.getY(),
                                                 juce::Colours::white.withAlpha ((juce::uint8) 0),
                                                 bounds.getX(),
                                                 bounds.getCentreY(),
                                                 false));
        g.fillRect (bounds);

        // Radial gradient centred on the panel with a radius reaching the top-left corner, which
        // is half the diagonal. The extra stop at 0.6 keeps the inner 60% clear, so the darkening
        // builds only in the outer band toward the corners.
        juce::ColourGradient vignette (juce::Colours::transparentBlack,
                                       bounds.getCentreX(),
                                       bounds.getCentreY(),
                                       black (0x8C),
                                       bounds.getX(),
                                       bounds.getY(),
                                       true);
        vignette.addColour (0.6, juce::Colours::transparentBlack);
        g.setGradientFill (vignette);
        g.fillRect (bounds);
    }

    // Edge light: a light line just inside the top and a dark line just inside the bottom, each
    // inset 8 from both sides so they stop short of the rounded corners.
    g.setColour (white (0x29));
    g.drawLine (bounds.getX() + 8.0f, bounds.getY() + 1.0f, bounds.getRight() - 8.0f, bounds.getY() + 1.0f, 1.2f);
    g.setColour (black (0x66));
    g.drawLine (bounds.getX() + 8.0f, bounds.getBottom() - 1.0f, bounds.getRight() - 8.0f, bounds.getBottom() - 1.0f, 1.2f);
    g.setColour (Theme::accent.withAlpha ((juce::uint8) 0x80));
    // The outline is inset by 1 whatever outlineThickness is, so thick outlines spread past that
    // inset.
    g.drawRoundedRectangle (reducedNotBelowZero (bounds, 1.0f), panelCorner, outlineThickness);
}

void paintRecessedWell (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerSize)
{
    if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return;

    // The base fill comes before the saved state and uses only the caller's clip. The shading, rim
    // and grid that follow are clipped to the rounded shape until the function returns.
    g.setColour (Theme::background);
    g.fillRoundedRectangle (bounds, cornerSize);

    const juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (bounds, cornerSize);
    g.reduceClipRegion (clip);

    // Inner shadow: radial from the top-left corner, fading to transparent at the centre, so the
    // well is darkest under its upper-left rim.
    g.setGradientFill (juce::ColourGradient (black (0x99),
                                             bounds.getX(),
                                             bounds.getY(),
                                             juce::Colours::transparentBlack,
                                             bounds.getCentreX(),
                                             bounds.getCentreY(),
                                             true));
    g.fillRect (bounds);

    g.setColour (black (0x80));
    g.drawRoundedRectangle (reducedNotBelowZero (bounds, 0.5f), cornerSize, 1.4f);

    const float left = bounds.getX(), top = bounds.getY(), right = bounds.getRight(), bottom = bounds.getBottom();
    // Grid rows sit at sixths of the height, and the middle row is drawn stronger. Each position
    // is truncated to a whole pixel before drawing.
    const std::pair<float, juce::uint8> rows[] = {
        { 1.0f / 6.0f, 0x0B }, { 1.0f / 3.0f, 0x0B }, { 0.5f, 0x1A }, { 2.0f / 3.0f, 0x0B }, { 5.0f / 6.0f, 0x0B }
    };
    for (const auto& [k, alpha] : rows)
        if (right > left)
        {
            g.setColour (Theme::text.withAlpha (alpha));
            g.drawHorizontalLine (static_cast<int> (top + bounds.getHeight() * k), left, right);
        }
    // Three columns sit at quarters of the width, with the centre column stronger, matching the
    // centre row.
    const std::pair<float, juce::uint8> columns[] = { { 0.25f, 0x0B }, { 0.5f, 0x1A }, { 0.75f, 0x0B } };
    for (const auto& [k, alpha] : columns)
        if (bottom > top)
        {
            g.setColour (Theme::text.withAlpha (alpha));
            g.drawVerticalLine (static_cast<int> (left + bounds.getWidth() * k), top, bottom);
        }
}

// Reads the display's "wellBehind" property. A missing property is a void var, which converts to
// false, so the well is then painted.
bool printedBehind (const juce::Component& display) { return static_cast<bool> (display.getProperties()["wellBehind"]); }

void paintDisplayWell (juce::Graphics& g, const juce::Component& display, float cornerSize)
{
    if (!printedBehind (display))
        paintRecessedWell (g, display.getLocalBounds().toFloat(), cornerSize);
}

void paintScrew (juce::Graphics& g, juce::Point<float> centre, float r, int index)
{
    // Drop shadow: a circle one unit larger than the head, shifted one unit down.
    g.setColour (black (0x99));
    fillCircle (g, centre.translated (0.0f, 1.0f), r + 1.0f);

    // The gradient's light point lies up and to the left of the centre, so the head reads as lit
    // from the top left.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF8A90A3),
                                             centre.x - 0.5f * r,
                                             centre.y - 0.5f * r,
                                             juce::Colour (0xFF1D2029),
                                             centre.x + 0.7f * r,
                                             centre.y + 0.7f * r,
                                             true));
    fillCircle (g, centre, r);
    g.setColour (black (0x8C));
    g.drawEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r, 0.8f);

    // Each screw's slot has its own angle, the same on every paint and every run.
    juce::Random random (static_cast<juce::int64> (static_cast<juce::int32> (index * 7919 + 13)));
    // A slot looks the same after half a turn, so angles from 0 to pi cover every orientation.
    const float angle = juce::MathConstants<float>::pi * random.nextFloat();
    // The rotation is about the screw's centre and is undone when this state goes out of scope at
    // return.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    g.setColour (black (0xD9));
    // The slot is a dark bar 1.56r long and 0.32r thick, with a thin light strip along its lower
    // edge. Both rotate together.
    g.fillRect (centre.x - 0.78f * r, centre.y - 0.16f * r, 1.56f * r, 0.32f * r);
    g.setColour (white (0x2E));
    g.fillRect (centre.x - 0.78f * r, centre.y + 0.16f * r, 1.56f * r, 0.1f * r);
}

void paintLED (juce::Graphics& g, juce::Point<float> centre, float r, juce::Colour colour, float level)
{
    // The clamped level drives the glow alpha, the body colours and the highlight. For example, a
    // level of 1.7 acts as 1.
    const float lvl = juce::jlimit (0.0f, 1.0f, level);
    const float cx = centre.x, cy = centre.y;

    // Bezel: a dark disc 1.5 larger than the lamp, nudged 0.8 down as a shadow, then a ring at the
    // same size without the offset.
    g.setColour (juce::Colour (0xB2000000));
    g.fillEllipse (cx - r - 1.5f, cy - r - 1.5f + 0.8f, 2.0f * r + 3.0f, 2.0f * r + 3.0f);
    g.setColour (juce::Colour (0xFF30343F));
    g.drawEllipse (cx - r - 1.5f, cy - r - 1.5f, 2.0f * r + 3.0f, 2.0f * r + 3.0f, 1.0f);

    // Levels at or below 0.02 get no halo. Otherwise the glow fades from 0.45*lvl alpha at the
    // centre to clear at ledHaloRadius, which is 3.2 r.
    if (lvl > 0.02f)
    {
        g.setGradientFill (juce::ColourGradient (
            colour.withAlpha (0.45f * lvl), cx, cy, colour.withAlpha (0.0f), cx + ledHaloRadius (r), cy, true));
        fillCircle (g, centre, ledHaloRadius (r));
    }

    const juce::Colour dark (0xFF22252E);
    // The body blends from one fixed dark colour toward the lamp colour by level, so every colour
    // looks the same at level 0. At level 0.5 each stop lies halfway between.
    const auto hi = dark.interpolatedWith (colour.brighter (0.25f), lvl).brighter (0.35f);
    const auto lo = dark.interpolatedWith (colour.darker (0.5f), lvl);
    g.setGradientFill (juce::ColourGradient (hi, cx - 0.35f * r, cy - 0.4f * r, lo, cx + 0.6f * r, cy + 0.7f * r, true));
    fillCircle (g, centre, r);

    // The specular highlight's alpha grows from 0.2 when dark to 0.55 when fully lit.
    g.setColour (juce::Colours::white.withAlpha (0.2f + 0.35f * lvl));
    g.fillEllipse (cx - 0.55f * r, cy - 0.7f * r, 0.7f * r, 0.45f * r);
}

juce::Image createSprayWordmark (const juce::String& text,
                                 const juce::Font& font,
                                 juce::Colour colour,
                                 int width,
                                 int height,
                                 float scale,
                                 int seed,
                                 bool withDrips,
                                 std::vector<float>* dripPositions)
{
    // The image is allocated at the scaled size, at least 1x1, and cleared to transparent.
    // Everything below is drawn in unscaled width x height units through the scale transform. For
    // example, width 300 at scale 2 gives an image 600 pixels wide.
    juce::Image image (juce::Image::ARGB,
                       std::max (1, juce::roundToInt ((float) width * scale)),
                       std::max (1, juce::roundToInt ((float) height * scale)),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    juce::GlyphArrangement glyphs;
    // Lays the text on at most one line at full horizontal scale, in a box 8 in from each side,
    // starting 6 down and 64 tall. The height argument only sizes the image.
    glyphs.addFittedText (font, text, 8.0f, 6.0f, (float) width - 16.0f, 64.0f, juce::Justification::centred, 1, 1.0f);
    juce::Path outline;
    glyphs.createPath (outline);

    std::vector<juce::Point<float>> points;
    // Flattening the outline yields the end point of every line segment. These points are where
    // overspray dots start and where drip candidates come from.
    for (juce::PathFlatteningIterator it (outline, {}, 0.36f); it.next();)
        points.emplace_back (it.x2, it.y2);
    // Text with no visible glyphs returns the transparent image before any random number is drawn.
    if (points.empty())
        return image;

    // Halo.
    for (const float strokeWidth : { 17.8f, 15.4f, 13.0f, 10.6f, 8.2f, 5.8f, 3.4f })
    {
        // Seven strokes of the same faint alpha, from widest to narrowest, stack up, so the halo
        // grows denser toward the letters.
        g.setColour (colour.withAlpha ((juce::uint8) 0x07));
        g.strokePath (outline, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // One generator feeds overspray, grain and drips in that order. Any change in how many numbers
    // an earlier layer draws shifts every later layer.
    juce::Random random (seed);

    // Overspray: the draws come in this order for every dot.
    for (int dot = 0; dot < 420; ++dot)
    {
        // Each dot takes five draws: origin point, angle, distance, radius and alpha. The powers
        // bias the distance (up to 20) toward the letters and the radius toward small dots.
        const auto& origin = points[(size_t) random.nextInt ((int) points.size())];
        const float angle = juce::MathConstants<float>::twoPi * random.nextFloat();
        const float distance = 20.0f * std::pow (random.nextFloat(), 2.2f);
        const float radius = 0.35f + 1.8f * std::pow (random.nextFloat(), 3.0f);
        const float alpha = 0.25f + 0.6f * random.nextFloat();
        g.setColour (colour.withAlpha (alpha));
        fillCircle (g, origin + juce::Point<float> (std::cos (angle), std::sin (angle)) * distance, radius);
    }

    // A dark copy of the letters offset by (1.5, 2) as a shadow, then the letters themselves with
    // a top-to-bottom gradient over their bounding box.
    g.setColour (black (0x73));
    g.fillPath (outline, juce::AffineTransform::translation (1.5f, 2.0f));

    const auto box = outline.getBounds();
    g.setGradientFill (
        juce::ColourGradient (colour.brighter (0.12f), 0.0f, box.getY(), colour.darker (0.1f), 0.0f, box.getBottom(), false));
    g.fillPath (outline);

    // Grain: a candidate outside the letters takes no further numbers.
    for (int grain = 0; grain < 260; ++grain)
    {
        // Every candidate costs two draws. Only one inside the outline takes two more for alpha
        // and radius, so at most 260 grains are drawn.
        const float x = box.getX() + box.getWidth() * random.nextFloat();
        const float y = box.getY() + box.getHeight() * random.nextFloat();
        if (!outline.contains (x, y))
            continue;
        const float alpha = 0.1f + 0.22f * random.nextFloat();
        const float radius = 0.3f + 0.9f * random.nextFloat();
        g.setColour (juce::Colours::black.withAlpha (alpha));
        fillCircle (g, { x, y }, radius);
    }

    if (withDrips)
    {
        // Drips can start only at outline points in the lowest 22% of the letter box that have
        // paint 2 units above them.
        const float threshold = box.getBottom() - 0.22f * box.getHeight();
        std::vector<juce::Point<float>> candidates;
        for (const auto& p : points)
            if (p.y >= threshold && outline.contains (p.x, p.y - 2.0f))
                candidates.push_back (p);
        // Sorting by x, stably so equal x keep their flattening order, lets the spacing test
        // compare each candidate only with the last accepted drip.
        std::stable_sort (candidates.begin(), candidates.end(), [] (auto a, auto b) { return a.x < b.x; });

        const auto dripColour = colour.darker (0.04f);
        // Starts far to the left so the first candidate always passes the spacing test.
        float lastX = -100.0f;
        for (const auto& c : candidates)
        {
            // Candidates closer than 26 to the last drip are skipped without drawing a number.
            // Each of the rest draws one and is kept with probability 0.16.
            if (c.x - lastX < 26.0f)
                continue;
            if (random.nextFloat() > 0.16f)
                continue; // a rejected candidate does not move the spacing reference
            // Each drip is 9 to 31 long and 1.7 to 3.3 wide. It is a rounded bar starting 2 above
            // the point, with a drop at its end and a small highlight inside the drop.
            const float length = 9.0f + 22.0f * random.nextFloat();
            const float w = 1.7f + 1.6f * random.nextFloat();
            g.setColour (dripColour);
            g.fillRoundedRectangle (c.x - w / 2.0f, c.y - 2.0f, w, length, w / 2.0f);
            g.fillEllipse (c.x - 0.95f * w, c.y + length - 1.1f * w, 1.9f * w, 2.3f * w);
            g.setColour (white (0x38));
            g.fillEllipse (c.x - 0.45f * w, c.y + length - 0.6f * w, 0.55f * w, 0.7f * w);
            lastX = c.x;
            // Positions are appended in unscaled units and increasing x, and the vector is not
            // cleared first.
            if (dripPositions != nullptr)
                dripPositions->push_back (c.x);
        }
    }
    return image;
}
} // namespace SkeuoPanel
