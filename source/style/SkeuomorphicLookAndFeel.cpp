/*
 * Gives JUCE's standard widgets the panel's look. The constructor fills the colour table from
 * Theme, the font getters route text through AppFonts, and the draw overrides paint buttons,
 * toggles, combo boxes, bar sliders, knobs and tooltips. Toggle buttons take their lit colour from
 * a "lit" component property and pick a caption colour by its brightness. Knobs read a "bipolar"
 * property to start their value arc at the centre of the sweep. Other linear slider styles fall
 * back to LookAndFeel_V4, and the slider layout starts from LookAndFeel_V2 before rotary knobs are
 * split into knob and text box. Tooltip sizing and painting share one layout helper, so the
 * measured box fits the drawn text.
 */
#include "style/SkeuomorphicLookAndFeel.h"

#include "style/AppFonts.h"
#include "style/Theme.h"

namespace
{
// Corner radius for every rounded control drawn here.
constexpr float corner = 4.0f;

// Same inset rule as the panel painter: never more than half a side, so tiny controls collapse
// instead of inverting.
juce::Rectangle<float> reducedNotBelowZero (juce::Rectangle<float> r, float d)
{
    return r.reduced (std::min (d, r.getWidth() * 0.5f), std::min (d, r.getHeight() * 0.5f));
}

// Scales the existing alpha instead of replacing it. A half-transparent colour dimmed by 0.5 ends
// at a quarter.
juce::Colour multipliedAlpha (juce::Colour c, float factor) { return c.withMultipliedAlpha (factor); }
} // namespace

SkeuomorphicLookAndFeel::SkeuomorphicLookAndFeel()
{
    // Colour ids are set once per instance. Anything drawn later through findColour, including
    // JUCE's own painting, picks these values up.
    const std::pair<int, juce::Colour> colourTable[] = {
        { juce::Label::textColourId, Theme::text },
        { juce::TextButton::textColourOffId, Theme::text },
        { juce::TextButton::textColourOnId, juce::Colours::white },
        { juce::ComboBox::backgroundColourId, Theme::panelLight },
        { juce::ComboBox::textColourId, Theme::text },
        { juce::ComboBox::outlineColourId, Theme::accent.withAlpha ((juce::uint8) 0x66) },
        { juce::ComboBox::arrowColourId, Theme::accent },
        { juce::PopupMenu::backgroundColourId, Theme::panel },
        { juce::PopupMenu::textColourId, Theme::text },
        { juce::PopupMenu::highlightedBackgroundColourId, Theme::brand },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::TextEditor::backgroundColourId, Theme::background },
        { juce::TextEditor::textColourId, Theme::text },
        { juce::TextEditor::outlineColourId, Theme::accent.withAlpha ((juce::uint8) 0x66) },
        { juce::TextEditor::focusedOutlineColourId, Theme::accent },
        { juce::Slider::textBoxBackgroundColourId, Theme::background },
        { juce::Slider::textBoxTextColourId, Theme::accent.brighter (0.2f) },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::rotarySliderFillColourId, Theme::accent },
        { juce::AlertWindow::backgroundColourId, Theme::panel },
        { juce::AlertWindow::textColourId, Theme::text },
        { juce::AlertWindow::outlineColourId, Theme::accent.withAlpha ((juce::uint8) 0x80) },
        { juce::TooltipWindow::backgroundColourId, Theme::panel },
        { juce::TooltipWindow::textColourId, Theme::text },
        { juce::TooltipWindow::outlineColourId, Theme::accent.withAlpha ((juce::uint8) 0x80) },
    };
    for (const auto& [id, colour] : colourTable)
        setColour (id, colour);
}

SkeuomorphicLookAndFeel::~SkeuomorphicLookAndFeel() = default;

juce::Colour SkeuomorphicLookAndFeel::litColour (const juce::Component& component)
{
    // The "lit" property holds an ARGB value as a number. It is read as int64 and then cut to its
    // low 32 bits, so values above the int32 range keep their bits. A missing property falls back
    // to Theme::brand.
    const auto& lit = component.getProperties()["lit"];
    return lit.isVoid() ? Theme::brand : juce::Colour (static_cast<juce::uint32> (static_cast<juce::int64> (lit)));
}

juce::Colour SkeuomorphicLookAndFeel::captionOn (juce::Colour lit)
{
    // Perceived brightness, weighted heavily toward green, with alpha ignored. Pure yellow (1,1,0)
    // gives sqrt(0.932) ≈ 0.965, above 0.62, so its caption is dark. Pure blue gives sqrt(0.068) ≈
    // 0.26, so its caption is white.
    const float r = lit.getFloatRed(), g = lit.getFloatGreen(), b = lit.getFloatBlue();
    const float brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness > 0.62f ? Theme::background : juce::Colours::white;
}

void SkeuomorphicLookAndFeel::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    // Toggled text buttons use the colour passed in, and untoggled ones ignore it and use
    // panelLight. Pressing flattens the gradient, with less brightening at the top and less
    // darkening at the bottom.
    const auto r = reducedNotBelowZero (button.getLocalBounds().toFloat(), 0.5f);
    const bool on = button.getToggleState();
    const auto base = on ? backgroundColour : Theme::panelLight;
    g.setGradientFill (juce::ColourGradient (down ? base : base.brighter (0.15f),
                                             0.0f,
                                             r.getY(),
                                             down ? base.darker (0.1f) : base.darker (0.25f),
                                             0.0f,
                                             r.getBottom(),
                                             false));
    g.fillRoundedRectangle (r, corner);
    // The border is a brightened accent when on and the dim text colour when off. Hovering raises
    // its alpha from 0.5 to 0.9.
    g.setColour ((on ? Theme::accent.brighter (0.4f) : Theme::textDim).withAlpha (highlighted ? 0.9f : 0.5f));
    g.drawRoundedRectangle (reducedNotBelowZero (r, 0.5f), corner, 1.0f);
}

juce::Font SkeuomorphicLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Font height is the button height capped at 22, minus 6. For example, a height of 30 gives 16
    // and a height of 18 gives 12.
    return AppFonts::ui ((float) (std::min (buttonHeight, 22) - 6));
}

void SkeuomorphicLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto r = reducedNotBelowZero (button.getLocalBounds().toFloat(), 1.0f);
    const auto lit = litColour (button);
    const bool on = button.getToggleState();
    const bool enabled = button.isEnabled();

    {
        // Opacity applies only to the body fill inside this state. The outline and caption dim
        // through their own alpha factors instead.
        const juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (enabled ? 1.0f : 0.45f);
        g.setGradientFill (
            on ? juce::ColourGradient (lit.brighter (0.15f), 0.0f, r.getY(), lit.darker (0.2f), 0.0f, r.getBottom(), false)
               : juce::ColourGradient (Theme::panelLight, 0.0f, r.getY(), Theme::background, 0.0f, r.getBottom(), false));
        g.fillRoundedRectangle (r, corner);
    }

    // When on, the outline keeps the lit colour's own alpha after brightening.
    const auto outline = on ? lit.brighter (0.4f).withAlpha (lit.getAlpha()) : Theme::textDim;
    g.setColour (outline.withAlpha ((highlighted ? 0.9f : 0.55f) * (enabled ? 1.0f : 0.5f)));
    g.drawRoundedRectangle (reducedNotBelowZero (r, 0.5f), corner, 1.2f);

    // The press shade covers the whole body, outline included, so both darken together.
    if (down)
    {
        g.setColour (juce::Colour (0x26000000));
        g.fillRoundedRectangle (r, corner);
    }

    // While lit, captionOn picks dark or white text so the caption stays readable on light and
    // dark lamp colours.
    const auto caption = on ? captionOn (lit) : Theme::text.withAlpha ((juce::uint8) 0xD9);
    g.setColour (multipliedAlpha (caption, enabled ? 1.0f : 0.5f));
    // Caption height is 60% of the body, capped at 13. The text is placed in the full bounds less
    // 4 at each side, not in r.
    g.setFont (AppFonts::heading (std::min (0.6f * r.getHeight(), 13.0f)));
    g.drawText (button.getButtonText(), button.getLocalBounds().reduced (4, 0), juce::Justification::centred, true);
}

juce::Font SkeuomorphicLookAndFeel::getAlertWindowTitleFont() { return AppFonts::heading (18.0f); }
juce::Font SkeuomorphicLookAndFeel::getAlertWindowMessageFont() { return AppFonts::ui (15.0f); }
juce::Font SkeuomorphicLookAndFeel::getPopupMenuFont() { return AppFonts::ui (15.0f); }

void SkeuomorphicLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int, juce::ComboBox& box)
{
    // Width and height come from the call. The four unnamed ints are the button area JUCE passes,
    // which this drawing does not use.
    const auto r = reducedNotBelowZero (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 0.5f);
    const bool enabled = box.isEnabled();
    g.setColour (Theme::background);
    g.fillRoundedRectangle (r, corner);
    // An inner shadow from the top to the middle over the dark base makes the box look recessed.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x8C),
                                             0.0f,
                                             r.getY(),
                                             juce::Colours::transparentBlack,
                                             0.0f,
                                             r.getCentreY(),
                                             false));
    g.fillRoundedRectangle (r, corner);
    // The outline brightens while the button is down, and its alpha halves when the box is
    // disabled.
    g.setColour (Theme::accent.withAlpha ((isButtonDown ? 0.9f : 0.4f) * (enabled ? 1.0f : 0.5f)));
    g.drawRoundedRectangle (r, corner, 1.0f);

    // The chevron is centred 12 in from the right edge, inside the 16 units that
    // positionComboBoxText leaves to the right of the label.
    const float cx = (float) width - 12.0f, cy = (float) height * 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f, cy - 1.8f);
    chevron.lineTo (cx, cy + 2.2f);
    chevron.lineTo (cx + 3.5f, cy - 1.8f);
    g.setColour (multipliedAlpha (Theme::accent, enabled ? 1.0f : 0.4f));
    g.strokePath (chevron, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font SkeuomorphicLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Height is capped at 24, minus 8. For example, a 30-high box gets 16 and a 20-high box gets
    // 12.
    return AppFonts::ui ((float) (std::min (box.getHeight(), 24) - 8));
}

void SkeuomorphicLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 6 in and stops 16 short of the right edge, leaving room for the chevron.
    // Resetting the font keeps it in step with getComboBoxFont.
    label.setBounds (6, 1, box.getWidth() - 22, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font SkeuomorphicLookAndFeel::getLabelFont (juce::Label& label)
{
    // Value boxes show numbers; captions set in the bold heading face keep it; other labels read as body text.
    const float height = label.getFont().getHeight();
    // A label whose parent is a Slider is treated as the slider's value box.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr)
        return AppFonts::numeric (height);
    // The height always comes from the label's own font; only the face changes.
    return label.getFont().isBold() ? AppFonts::heading (height) : AppFonts::ui (height);
}

void SkeuomorphicLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                                int x,
                                                int y,
                                                int width,
                                                int height,
                                                float sliderPos,
                                                float minSliderPos,
                                                float maxSliderPos,
                                                juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    // Only the LinearBar style is drawn here; every other linear style draws as LookAndFeel_V4
    // does.
    if (style != juce::Slider::LinearBar)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    const bool enabled = slider.isEnabled();
    const auto r = reducedNotBelowZero (juce::Rectangle<int> (x, y, width, height).toFloat(), 0.5f);
    g.setColour (Theme::background);
    g.fillRoundedRectangle (r, corner);
    {
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (r, corner);
        g.reduceClipRegion (clip);
        g.setColour (Theme::accent.withAlpha ((juce::uint8) (enabled ? 0x38 : 0x14)));
        // The fill runs from the left edge to sliderPos and is clipped to the rounded shape.
        // withRight is floored at r's left edge, so a position left of the bar gives an empty
        // fill.
        g.fillRect (r.withRight (std::max (r.getX(), sliderPos)));
    }
    g.setColour (Theme::accent.withAlpha ((juce::uint8) (enabled ? 0x66 : 0x33)));
    g.drawRoundedRectangle (r, corner, 1.0f);
    g.setColour (enabled ? Theme::text : Theme::textDim.withAlpha (0.7f));
    g.setFont (AppFonts::numeric (std::min (0.7f * r.getHeight(), 14.0f)));
    // The text is the slider's own formatted value, centred over the bar at up to 14 high.
    g.drawText (slider.getTextFromValue (slider.getValue()), r, juce::Justification::centred, true);
}

void SkeuomorphicLookAndFeel::drawRotarySlider (
    juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float a0, float a1, juce::Slider& slider)
{
    // The drop shadow of a large knob would reach below the knob's box: everything stays inside it.
    const juce::Graphics::ScopedSaveState state (g);
    // The clip is the whole knob box, while the drawing uses area, 2 in from each side.
    g.reduceClipRegion (x, y, width, height);
    const auto area = reducedNotBelowZero (juce::Rectangle<int> (x, y, width, height).toFloat(), 2.0f);
    const float diameter = std::min (area.getWidth(), area.getHeight());
    const float R = diameter / 2.0f;
    const auto C = area.getCentre();
    // T is the arc thickness, 22% of the radius. Ra puts the arc's centreline half a thickness
    // inside R, so the stroke's outer edge meets R. For example, R of 40 gives T of 8.8 and Ra of
    // 35.6.
    const float T = 0.22f * R, Ra = R - T / 2.0f;
    const float alphaMul = slider.isEnabled() ? 1.0f : 0.45f;
    // The value angle is interpolated between a0 and a1 by the proportional position sliderPos.
    const float av = a0 + sliderPos * (a1 - a0);
    const juce::PathStrokeType arcStroke (T, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // The shadow disc is shifted down by 12% of the radius; the clip cuts off anything that falls
    // outside the box.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillEllipse (C.x - R, C.y - R + 0.12f * R, diameter, diameter);

    juce::Path track;
    track.addCentredArc (C.x, C.y, Ra, Ra, 0.0f, a0, a1, true);
    g.setColour (Theme::background.withAlpha ((juce::uint8) 0xE6));
    g.strokePath (track, arcStroke);

    // Bipolar knobs fill from the middle of the sweep to the value, others from a0, and min/max
    // keep the arc running forward. With a0 -2.4, a1 2.4 and bipolar set, position 0.25 gives av
    // -1.2 and an arc from -1.2 to 0.
    const float origin = static_cast<bool> (slider.getProperties()["bipolar"]) ? (a0 + a1) / 2.0f : a0;
    juce::Path value;
    value.addCentredArc (C.x, C.y, Ra, Ra, 0.0f, std::min (av, origin), std::max (av, origin), true);
    g.setColour (multipliedAlpha (slider.findColour (juce::Slider::rotarySliderFillColourId), alphaMul));
    g.strokePath (value, arcStroke);

    // The cap radius K is R - 1.1T. The arc's inner edge is at R - T, so a gap of 0.1T separates
    // the cap from the arc.
    const float K = R - 1.1f * T;
    g.setGradientFill (juce::ColourGradient (Theme::panelLight.brighter (0.35f),
                                             C.x - 0.4f * K,
                                             C.y - 0.4f * K,
                                             Theme::panel.darker (0.5f),
                                             C.x + 0.5f * K,
                                             C.y + 0.5f * K,
                                             true));
    g.fillEllipse (C.x - K, C.y - K, 2.0f * K, 2.0f * K);

    // Grip ridges: 28 radial ticks over the cap's outer tenth, drawn only when K exceeds 14.
    if (K > 14.0f)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x47));
        for (int i = 0; i < 28; ++i)
        {
            const float t = juce::MathConstants<float>::twoPi * (float) i / 28.0f;
            g.drawLine (C.x + 0.9f * K * std::sin (t),
                        C.y - 0.9f * K * std::cos (t),
                        C.x + K * std::sin (t),
                        C.y - K * std::cos (t),
                        1.0f);
        }
    }

    g.setColour (Theme::accent.withAlpha (0.45f * alphaMul));
    // The rim is 6% of K wide but never thinner than 1.4.
    g.drawEllipse (C.x - K, C.y - K, 2.0f * K, 2.0f * K, std::max (0.06f * K, 1.4f));

    // A specular spot up and to the left of centre, fading to clear at 0.55K.
    const juce::Point<float> H (C.x - 0.35f * K, C.y - 0.4f * K);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x4C),
                                             H.x,
                                             H.y,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0),
                                             H.x + 0.55f * K,
                                             H.y + 0.55f * K,
                                             true));
    g.fillEllipse (H.x - 0.55f * K, H.y - 0.55f * K, 1.1f * K, 1.1f * K);

    // The pointer is L = 0.88K long and P wide, where P is 0.2K but at least 3. Both paths are
    // built pointing straight up from the origin, then rotated by av and moved to the centre, so
    // angle 0 points to twelve o'clock.
    const float L = 0.88f * K, P = std::max (0.2f * K, 3.0f);
    const auto toKnob = juce::AffineTransform::rotation (av).translated (C.x, C.y);
    juce::Path shadow, pointer;
    // The shadow is slightly wider and longer than the pointer, and it is filled first, beneath
    // it.
    shadow.addRoundedRectangle (-0.65f * P, -L, 1.3f * P, 0.7f * L, 0.65f * P);
    pointer.addRoundedRectangle (-0.5f * P, -L, P, 0.68f * L, 0.5f * P);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillPath (shadow, toKnob);
    g.setColour (multipliedAlpha (Theme::accent, alphaMul));
    g.fillPath (pointer, toKnob);
}

juce::Label* SkeuomorphicLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // Starts from LookAndFeel_V4's text box, then sets a plain 12-high default sans serif font.
    // That height is what getLabelFont reads when it swaps in the numeric face.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
#if JUCE_MAJOR_VERSION >= 8
    // With JUCE 8 and later the font is built from FontOptions; earlier versions take a Font with
    // the same arguments.
    label->setFont (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain));
#else
    label->setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain));
#endif
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::outlineWhenEditingColourId, Theme::accent);
    return label;
}

juce::Slider::SliderLayout SkeuomorphicLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // Starts from LookAndFeel_V2's layout, so styles other than rotary drag keep that layout
    // unchanged.
    auto layout = juce::LookAndFeel_V2::getSliderLayout (slider);
    // Rotary drag knobs take the full width, with the text box across the bottom and its height
    // capped at the slider's height. For example, an 80x100 slider with a 20-high box gets an
    // 80x80 knob and a box at y 80.
    if (slider.getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag)
    {
        const int w = slider.getWidth(), h = slider.getHeight();
        const int textHeight = std::min (slider.getTextBoxHeight(), h);
        layout.sliderBounds = { 0, 0, w, h - textHeight };
        layout.textBoxBounds = { 0, h - textHeight, w, textHeight };
    }
    return layout;
}

namespace
{
juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
{
    // Lines wrap at 400, and balanced line lengths spread a long tip evenly over the lines it
    // needs.
    constexpr float maximumWidth = 400.0f;
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.append (text, AppFonts::heading (13.0f), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, maximumWidth);
    return layout;
}
} // namespace

juce::Rectangle<int> SkeuomorphicLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                                juce::Point<int> screenPos,
                                                                juce::Rectangle<int> parentArea)
{
    // Measured in black; the colour does not change the size, so this box fits the layout
    // drawTooltip builds with the theme colour.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    // Adds 14 across and 6 down around the laid-out text, with the float sizes truncated.
    const int w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 6.0f);
    // The tip opens to the left of the pointer when the pointer is in the right half of the parent
    // area, and above it when in the lower half. It is then pushed fully inside the area. For
    // example, a pointer at x 900 in 0..1000 with w 200 puts the left edge at 688.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w,
                                 h)
        .constrainedWithin (parentArea);
}

void SkeuomorphicLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Paints the fill, a 1-pixel border and the text over the whole window. The text layout is
    // rebuilt here rather than kept from getTooltipBounds.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float) width, (float) height));
}
