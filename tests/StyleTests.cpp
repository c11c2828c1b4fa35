/*
 * Renders the look-and-feel's drawing helpers into off-screen images and checks pixels: derived
 * colours, empty shapes, screws, lamp levels, the wordmark, embedded fonts, the logo, knob bounds
 * and knurling, caption colours, label faces and tooltips. render gives the painting callback a
 * Graphics on a new ARGB image cleared to transparent, and returns the image once that Graphics is
 * gone. transparent reports whether every pixel of an area has zero alpha, so a shape that draws
 * nothing can be told from one that draws. Determinism is checked by rendering twice and comparing
 * with identical from the image helpers.
 */
#include <gtest/gtest.h>

#include "ImageTestHelpers.h"

#include "style/AppFonts.h"
#include "style/AppLogo.h"
#include "style/SkeuoPanel.h"
#include "style/SkeuomorphicLookAndFeel.h"
#include "style/Theme.h"

namespace
{
template <typename Paint>
juce::Image render (int width, int height, Paint&& paint)
{
    // The last argument clears the image, so any pixel with alpha was painted.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

bool transparent (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (Style, ColourArithmetic)
{
    // Pins the derived colours the painting code builds from the theme, so a change to the theme
    // or the arithmetic shows up here.
    EXPECT_EQ (Theme::accent.brighter (0.2f).getARGB(), 0xFFB59EFFu);
    EXPECT_EQ (Theme::panelLight.brighter (0.35f).getARGB(), 0xFF54565Eu); // knob body, lit end
    EXPECT_EQ (Theme::panel.darker (0.5f).getARGB(), 0xFF0C0D12u);         // knob body, dark end
    EXPECT_EQ (Theme::panelLight.brighter (0.15f).getARGB(), 0xFF373942u); // text button body
    EXPECT_EQ (Theme::panelLight.darker (0.25f).getARGB(), 0xFF14161Eu);
    // 0.9 * 255 = 229.5 gives 0xE6 and 0.55 * 255 = 140.25 gives 0x8C, so the float alpha is
    // rounded, not truncated.
    EXPECT_EQ (Theme::accent.withAlpha (0.9f).getAlpha(), 0xE6);
    EXPECT_EQ (Theme::accent.withAlpha (0.55f).getAlpha(), 0x8C);
}

TEST (Style, EmptyPanelsAndWellsDrawNothing)
{
    // An empty rectangle, one of zero width and one of negative height.
    for (const auto bounds : { juce::Rectangle<float>(),
                               juce::Rectangle<float> (10.0f, 10.0f, 0.0f, 30.0f),
                               juce::Rectangle<float> (10.0f, 10.0f, 30.0f, -2.0f) })
    {
        const auto image = render (60,
                                   60,
                                   [&] (juce::Graphics& g)
                                   {
                                       SkeuoPanel::paintPanel (g, bounds, 1.4f, Theme::panelLight);
                                       SkeuoPanel::paintRecessedWell (g, bounds, 6.0f);
                                   });
        EXPECT_TRUE (transparent (image, image.getBounds()));
    }
    const auto drawn = render (60,
                               60,
                               [] (juce::Graphics& g) {
                                   // A real well does draw, so the empty cases are not passing
                                   // because nothing ever draws.
                                   SkeuoPanel::paintRecessedWell (g, { 5.0f, 5.0f, 50.0f, 50.0f }, 6.0f);
                               });
    EXPECT_FALSE (transparent (drawn, drawn.getBounds()));
}

TEST (Style, ScrewSlotsAreFixedPerIndex)
{
    const auto screw = [] (int index) {
        return render (20, 20, [=] (juce::Graphics& g) { SkeuoPanel::paintScrew (g, { 10.0f, 10.0f }, 3.4f, index); });
    };
    // The same index draws the same slot each time, and different indices, even ones far apart,
    // draw different ones.
    EXPECT_TRUE (identical (screw (1), screw (1)));
    EXPECT_TRUE (identical (screw (102), screw (102)));
    EXPECT_FALSE (identical (screw (1), screw (2)));
    EXPECT_FALSE (identical (screw (1), screw (102)));
}

TEST (Style, LampLevels)
{
    const auto lamp = [] (float level) {
        return render (60,
                       60,
                       [=] (juce::Graphics& g) {
                           SkeuoPanel::paintLED (g, { 30.0f, 30.0f }, 5.0f, Theme::lampOn, level);
                       });
    };
    // Dark: nothing beyond the bezel (radius 6.5, plus its shadow); lit: the glow reaches out to 16.
    const auto dark = lamp (0.0f), lit = lamp (1.0f);
    // The probe point lies 13 pixels above the centre, outside the dark bezel but inside the lit
    // glow.
    EXPECT_EQ (dark.getPixelAt (30, 17).getAlpha(), 0);
    EXPECT_GT (lit.getPixelAt (30, 17).getAlpha(), 0);
    // Levels above 1 draw exactly as 1, and levels below 0 exactly as 0.
    EXPECT_TRUE (identical (lamp (2.0f), lit));
    EXPECT_TRUE (identical (lamp (-1.0f), dark));
    EXPECT_TRUE (identical (lamp (0.02f),
                            render (60,
                                    60,
                                    [] (juce::Graphics& g)
                                    {
                                        // at 0.02 no glow, only the lens tinted by 0.02
                                        SkeuoPanel::paintLED (g, { 30.0f, 30.0f }, 5.0f, Theme::lampOn, 0.02f);
                                    })));
    // Even at this low level nothing reaches the probe point.
    EXPECT_EQ (lamp (0.02f).getPixelAt (30, 17).getAlpha(), 0);
}

TEST (Style, SprayedWordmark)
{
    const auto make = [] (const juce::String& text, std::vector<float>* drips = nullptr)
    { return SkeuoPanel::createSprayWordmark (text, AppFonts::brand (62.0f), Theme::accent, 300, 92, 2.0f, 31, true, drips); };
    std::vector<float> drips;
    const auto first = make ("TESSAL", &drips);
    EXPECT_EQ (first.getWidth(), 600);
    EXPECT_EQ (first.getHeight(), 184);
    // A second call gives the same pixels, so the spray does not depend on anything that changes
    // between calls.
    EXPECT_TRUE (identical (first, make ("TESSAL")));
    EXPECT_FALSE (transparent (first, first.getBounds()));
    EXPECT_GE (drips.size(), 2u);
    for (size_t i = 1; i < drips.size(); ++i)
        EXPECT_GE (drips[i] - drips[i - 1], 26.0f);

    // Empty text still gives a full-size image, with nothing drawn in it.
    const auto empty = make ("");
    EXPECT_EQ (empty.getWidth(), 600);
    EXPECT_EQ (empty.getHeight(), 184);
    EXPECT_TRUE (transparent (empty, empty.getBounds()));
}

TEST (Style, EmbeddedFonts)
{
    // Both read from the font's typeface, so they show which embedded face was picked.
    const auto name = [] (const juce::Font& f) { return f.getTypefacePtr()->getName(); };
    const auto style = [] (const juce::Font& f) { return f.getTypefacePtr()->getStyle(); };

    // Headings and numbers share one font.
    EXPECT_EQ (AppFonts::heading (14.0f), AppFonts::numeric (14.0f));
    EXPECT_EQ (name (AppFonts::heading (14.0f)), "Roboto Condensed");
    EXPECT_EQ (style (AppFonts::heading (14.0f)), "Bold");
    EXPECT_EQ (name (AppFonts::ui (14.0f)), "Roboto Condensed");
    EXPECT_EQ (style (AppFonts::ui (14.0f)), "Regular");
    EXPECT_EQ (name (AppFonts::brand (20.0f)), "Permanent Marker");
    EXPECT_EQ (name (AppFonts::industrial (20.0f)), "Black Ops One");
    EXPECT_EQ (name (AppFonts::mono (20.0f)), "Rubik Mono One");
    EXPECT_FLOAT_EQ (AppFonts::ui (17.0f).getHeight(), 17.0f);
    // Parsed once: the same typeface object every time.
    EXPECT_EQ (AppFonts::ui (12.0f).getTypefacePtr().get(), AppFonts::ui (30.0f).getTypefacePtr().get());
    // The bold face draws real glyphs (no fallback to an empty face).
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (AppFonts::heading (20.0f), "TESSAL", 0.0f, 20.0f);
    // Six glyphs at 20 pixels must span more than 30 pixels.
    EXPECT_GT (glyphs.getBoundingBox (0, -1, true).getWidth(), 30.0f);
}

TEST (Style, Logo)
{
    const auto logo = AppLogo::image();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 600);
    EXPECT_EQ (logo.getHeight(), 400);
    EXPECT_TRUE (logo.hasAlphaChannel());
    // The corner pixel is transparent, so the logo keeps its alpha.
    EXPECT_EQ (logo.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (Style, KnobStaysInsideItsBounds)
{
    SkeuomorphicLookAndFeel lookAndFeel;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lookAndFeel);
    // From a tiny 3-pixel knob up to a large one, each drawn with a 20-pixel margin around it.
    for (int size : { 3, 40, 70 })
    {
        // Drawn in the middle of a larger image: nothing may land outside the knob's own square.
        const auto image = render (size + 40,
                                   size + 40,
                                   [&] (juce::Graphics& g)
                                   {
                                       lookAndFeel.drawRotarySlider (g,
                                                                     20,
                                                                     20,
                                                                     size,
                                                                     size,
                                                                     0.7f,
                                                                     juce::MathConstants<float>::pi * 1.2f,
                                                                     juce::MathConstants<float>::pi * 2.8f,
                                                                     knob);
                                   });
        const juce::Rectangle<int> inside (20, 20, size, size);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // A one-pixel border is allowed for antialiasing at the square's edge.
                if (!inside.expanded (1).contains (x, y))
                {
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << size << " at " << x << "," << y;
                }
            }
    }
    knob.setLookAndFeel (nullptr);
}

TEST (Style, LargeKnobsAreKnurled)
{
    SkeuomorphicLookAndFeel lookAndFeel;
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    // The knurl line pointing right runs along the centre row, C + (0.9 K .. K, 0): how much
    // darker that row is than the rows two pixels above and below it, at 0.94 K.
    const auto knurlDarkening = [&] (int size)
    {
        const auto image = render (
            size, size, [&] (juce::Graphics& g) { lookAndFeel.drawRotarySlider (g, 0, 0, size, size, 0.0f, 3.77f, 8.8f, knob); });
        // R is the body radius inside a 2-pixel margin, and K scales it as the existing comment
        // describes.
        const float R = (float) (size - 4) / 2.0f, K = 0.758f * R;
        // The probe column at 0.94 K lies within the knurl line's span of 0.9 K to K.
        const int x = (int) ((float) size / 2.0f + 0.94f * K), row = size / 2;
        const auto brightness = [&] (int y) { return image.getPixelAt (x, y).getBrightness(); };
        // The pair of rows the line crosses is averaged against the rows two pixels above and
        // below that pair.
        const float onLine = 0.5f * (brightness (row - 1) + brightness (row));
        const float offLine = 0.5f * (brightness (row - 3) + brightness (row + 2));
        // Positive when the line is darker than the rows around it.
        return offLine - onLine;
    };
    // On a large body the gradient is flat across these rows, so the dip is the knurl's alone.
    EXPECT_GT (knurlDarkening (400), 0.005f);
}

TEST (Style, LitCaptionsAndColourTable)
{
    // A light colour gets dark caption text and the brand colour gets white.
    EXPECT_EQ (SkeuomorphicLookAndFeel::captionOn (juce::Colour (0xFFF0F0A0)), Theme::background);
    EXPECT_EQ (SkeuomorphicLookAndFeel::captionOn (Theme::brand), juce::Colours::white);

    juce::ToggleButton button;
    EXPECT_EQ (SkeuomorphicLookAndFeel::litColour (button), Theme::brand);
    // The lit property holds an ARGB integer that overrides the default lit colour.
    button.getProperties().set ("lit", (juce::int64) 0xFF22D3EE);
    EXPECT_EQ (SkeuomorphicLookAndFeel::litColour (button), Theme::cyan);

    SkeuomorphicLookAndFeel lookAndFeel;
    // A pinned ARGB value for the slider text colour.
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xFFB59EFFu);
    EXPECT_EQ (lookAndFeel.findColour (juce::ComboBox::outlineColourId), Theme::accent.withAlpha ((juce::uint8) 0x66));

    juce::Slider rotary (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    rotary.setLookAndFeel (&lookAndFeel);
    rotary.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 40);
    rotary.setSize (60, 30); // a text box taller than the slider takes the whole height
    const auto layout = lookAndFeel.getSliderLayout (rotary);
    // A text box as tall as the slider leaves the rotary part no height at all.
    EXPECT_EQ (layout.sliderBounds.getHeight(), 0);
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (0, 0, 60, 30));
    rotary.setLookAndFeel (nullptr);
}

TEST (Style, LabelFaces)
{
    // Captions set in the heading face stay bold, value boxes show numbers, other labels body text.
    SkeuomorphicLookAndFeel lookAndFeel;
    juce::Label caption, body;
    caption.setFont (AppFonts::heading (12.0f));
    body.setFont (AppFonts::ui (12.0f));
    EXPECT_EQ (lookAndFeel.getLabelFont (caption), AppFonts::heading (12.0f));
    EXPECT_TRUE (lookAndFeel.getLabelFont (caption).isBold());
    EXPECT_EQ (lookAndFeel.getLabelFont (body), AppFonts::ui (12.0f));
    EXPECT_FALSE (lookAndFeel.getLabelFont (body).isBold());

    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setLookAndFeel (&lookAndFeel);
    // The value box is one of the slider's child labels.
    for (auto* child : knob.getChildren())
    {
        if (auto* valueBox = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_EQ (lookAndFeel.getLabelFont (*valueBox), AppFonts::numeric (12.0f));
        }
    }
    knob.setLookAndFeel (nullptr);
}

TEST (Style, TooltipsInThePanelsFace)
{
    SkeuomorphicLookAndFeel lookAndFeel;
    const juce::String tip ("Next preset");
    const auto bounds = lookAndFeel.getTooltipBounds (tip, { 100, 100 }, { 0, 0, 1000, 1000 });
    EXPECT_EQ (bounds.getWidth(), (int) (AppFonts::heading (13.0f).getStringWidthFloat (tip) + 14.0f));
    // The tip sits 24 pixels right of and 6 pixels below the pointer.
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (124, 106)); // right of and below the pointer
    const auto image =
        render (bounds.getWidth(),
                bounds.getHeight(),
                [&] (juce::Graphics& g) { lookAndFeel.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight()); });
    // The pixel just inside the corner carries the panel fill.
    EXPECT_EQ (image.getPixelAt (1, 1), Theme::panel);
    int textPixels = 0;
    // The outer 2 columns on each side are left out, and only pixels brighter than 0.8 count as
    // text.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 2; x < image.getWidth() - 2; ++x)
            textPixels += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (textPixels, 40); // the tip in Theme::text
}
