/*
 * Describes each text printed on the faceplate as a PrintedText value (its words, font, colour,
 * box and optional transform), placed from the rectangles in EditorLayout. It also computes where
 * the screws go. allTexts gathers every text for an algorithm type, draw renders one text, and
 * screws lists the section screws and then the faceplate screws. Nothing here keeps state, so each
 * call recomputes from the layout.
 */
#include "editor/Faceplate.h"

#include "editor/EditorLayout.h"
#include "engine/algorithm/Algorithm.h"
#include "style/AppFonts.h"
#include "style/Theme.h"

namespace
{
// These are matched to EditorLayout::kSections by index. allTexts reads them for every section, so
// they need at least as many entries as there are sections.
const char* const sectionTitles[] = { "ALGORITHM", "SPACE", "TAIL", "SMART", "TAIL EQ", "OUTPUT" };
const char* const sectionCodes[] = { "TS-01", "TS-02", "TS-03", "TS-04", "TS-05", "TS-06" };
// Indexed by algorithm type, which spaceSubtitle clamps to 0..2 for this table.
const char* const engineNotes[] = { "8-LINE FDN  +  EARLY REFLECTIONS", "DATTORRO FIGURE-8 TANK", "3 DISPERSIVE SPRINGS" };

// Texts keep this far in from the right edge of their section or of the footer, clear of the
// corner screws and their shadows.
constexpr float screwClearance = 22.0f;

juce::Rectangle<float> floatArea (juce::Rectangle<int> r) { return r.toFloat(); }
} // namespace

namespace Faceplate
{
PrintedText sectionTitle (size_t section)
{
    const auto a = floatArea (EditorLayout::kSections[section]);
    return { sectionTitles[section],
             AppFonts::heading (13.0f),
             Theme::accent,
             { a.getX() + 16.0f, a.getY() + 7.0f, a.getWidth() - 60.0f, 16.0f },
             juce::Justification::topLeft,
             {} };
}

// The code's box is 34 wide and ends screwClearance in from the section's right edge. For a
// section ending at x 500, it spans 444 to 478.
PrintedText sectionCode (size_t section)
{
    const auto a = floatArea (EditorLayout::kSections[section]);
    return { sectionCodes[section],
             AppFonts::industrial (10.0f),
             Theme::text.withAlpha ((juce::uint8) 0x4C),
             { a.getRight() - screwClearance - 34.0f, a.getY() + 8.0f, 34.0f, 14.0f },
             juce::Justification::centredRight,
             {} };
}

// A type outside 0..numAlgorithms−1 gets an empty name, but the note index is still clamped, so a
// note is always printed.
PrintedText spaceSubtitle (int type)
{
    const auto a = floatArea (EditorLayout::kSpace);
    const juce::String typeName =
        type >= 0 && type < numAlgorithms ? juce::String (algorithmNames[(size_t) type]).toUpperCase() : "";
    return { typeName + "  //  " + engineNotes[juce::jlimit (0, 2, type)],
             AppFonts::industrial (9.5f),
             Theme::text.withAlpha ((juce::uint8) 0x4C),
             { a.getX() + 76.0f, a.getY() + 8.0f, 400.0f, 14.0f },
             juce::Justification::centredLeft,
             {} };
}

PrintedText smartSubtitle()
{
    const auto a = floatArea (EditorLayout::kSmart);
    return { "KEEPS THE TAIL IN TUNE WITH WHAT'S BEING SUNG  -  CUTS ONLY WHAT CLASHES",
             AppFonts::industrial (9.5f),
             Theme::text.withAlpha ((juce::uint8) 0x4C),
             { a.getX() + 76.0f, a.getY() + 8.0f, 480.0f, 14.0f },
             juce::Justification::centredLeft,
             {} };
}

PrintedText tagline()
{
    const auto logo = floatArea (EditorLayout::kLogo);
    return { "SMART REVERB  //  ROOM  -  PLATE  -  SPRING",
             AppFonts::industrial (10.5f),
             Theme::text.withAlpha ((juce::uint8) 0x8C),
             { logo.getX() + 14.0f, logo.getBottom() - 8.0f, 300.0f, 12.0f },
             juce::Justification::centredLeft,
             {} };
}

PrintedText marquee()
{
    const auto footer = floatArea (EditorLayout::kFooter);
    return { "CVA-TS1   //   TESSAL   //   SMART REVERB   //   KEEP YOUR TAILS IN TUNE   //   FREE FOREVER",
             AppFonts::industrial (10.5f),
             Theme::text.withAlpha ((juce::uint8) 0x52),
             { footer.getX() + 14.0f, footer.getY(), 760.0f, footer.getHeight() },
             juce::Justification::centredLeft,
             {} };
}

// The right edge sits 18 in from the footer's edge (22 less 4). The rotation of −0.035 radians
// pivots 86 units further left, at the footer's vertical centre.
PrintedText signature()
{
    // Hand-signed, rising slightly to the right.
    const auto footer = floatArea (EditorLayout::kFooter);
    const float right = footer.getRight() - screwClearance + 4.0f;
    return { "Corvane Audio",
             AppFonts::brand (19.0f),
             Theme::accent.withAlpha ((juce::uint8) 0x99),
             { right - 206.0f, footer.getY() - 4.0f, 206.0f, 22.0f },
             juce::Justification::centredRight,
             juce::AffineTransform::rotation (-0.035f, right - 86.0f, footer.getCentreY()) };
}

// Order: each section's title, then its code, followed by the two subtitles, tagline, marquee and
// signature. Six sections would give 17 texts.
std::vector<PrintedText> allTexts (int type)
{
    std::vector<PrintedText> texts;
    for (size_t i = 0; i < EditorLayout::kSections.size(); ++i)
    {
        texts.push_back (sectionTitle (i));
        texts.push_back (sectionCode (i));
    }
    for (auto text : { spaceSubtitle (type), smartSubtitle(), tagline(), marquee(), signature() })
        texts.push_back (text);
    return texts;
}

void draw (juce::Graphics& g, const PrintedText& text)
{
    // The saved state is restored on return, so a text's transform, colour and font never carry
    // over to the next drawing.
    const juce::Graphics::ScopedSaveState state (g);
    if (!text.transform.isIdentity())
        g.addTransform (text.transform);
    g.setColour (text.colour);
    g.setFont (text.font);
    g.drawText (text.text, text.area, text.justification, true);
}

std::vector<Screw> screws (float width, float height)
{
    std::vector<Screw> result;
    // Centres sit 9 units in from each corner, in the order top-left, top-right, bottom-left,
    // bottom-right.
    const auto corners = [] (juce::Rectangle<float> r)
    {
        return std::array<juce::Point<float>, 4>{ juce::Point<float> (r.getX() + 9.0f, r.getY() + 9.0f),
                                                  juce::Point<float> (r.getRight() - 9.0f, r.getY() + 9.0f),
                                                  juce::Point<float> (r.getX() + 9.0f, r.getBottom() - 9.0f),
                                                  juce::Point<float> (r.getRight() - 9.0f, r.getBottom() - 9.0f) };
    };
    // Section screws are numbered from 1 in section order, four per section; the faceplate's four
    // start again at 99.
    int index = 1;
    for (const auto& section : EditorLayout::kSections)
        for (const auto& centre : corners (section.toFloat()))
            result.push_back ({ centre, index++ });
    // The face is the panel inset 10 and then 3 more. For 1100 by 690 it is (13, 13, 1074, 664),
    // which puts the first faceplate screw at (22, 22). The max of 0 keeps a tiny panel from
    // getting negative sizes.
    const auto face =
        juce::Rectangle<float> (10.0f, 10.0f, std::max (width - 20.0f, 0.0f), std::max (height - 20.0f, 0.0f)).reduced (3.0f);
    index = 99;
    for (const auto& centre : corners (face))
        result.push_back ({ centre, index++ });
    return result;
}
} // namespace Faceplate
