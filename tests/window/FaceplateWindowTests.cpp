// The printed parts of the panel as the screen shows them at 200 %: the captions in the bold
// heading face, and no text pressed against a screw.

#include "WindowFixture.h"

#include "editor/Faceplate.h"
#include "style/AppFonts.h"

namespace
{
// How wide a text's ink is, set in a font.
float inkWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path ink;
    glyphs.createPath (ink);
    return ink.getBounds().getWidth();
}

// How wide the ink of a light text is on the screen: from the first to the last column holding a
// pixel brighter than the faceplate's texture ever is.
int inkWidthOnScreen (const juce::Image& image)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.45f)
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

struct FaceplateAtTwiceTheSize : WindowFixture
{
    void SetUp() override
    {
        WindowFixture::SetUp();
        chooseFromMenu ("zoom", "Down Down Down Down Down Return");
        ASSERT_TRUE (waitForWindowWidth (2 * EditorMap::designWidth));
        keepScreenshot ("faceplate-200");
    }
};

TEST_F (FaceplateAtTwiceTheSize, CaptionsInTheHeadingFace)
{
    std::vector<std::pair<juce::Rectangle<int>, std::pair<juce::String, juce::Font>>> captions;
    for (const auto* id : { "decay",
                            "size",
                            "preDelay",
                            "character",
                            "damping",
                            "modulation",
                            "width",
                            "strength",
                            "duck",
                            "lowCut",
                            "highCut",
                            "mix",
                            "outputGain" })
        captions.push_back ({ map->caption (id), map->captionText (id) });
    for (const auto* id : { "presetCaption", "zoomCaption" })
        captions.push_back ({ map->bounds (id), map->labelText (id) });

    for (const auto& [area, label] : captions)
    {
        const auto& [text, font] = label;
        const float bold = inkWidth (text, AppFonts::heading (2.0f * font.getHeight()));
        const float plain = inkWidth (text, AppFonts::ui (2.0f * font.getHeight()));
        const int seen = inkWidthOnScreen (shot (area));
        EXPECT_LE (std::abs ((float) seen - bold), 2.0f)
            << text << ": " << seen << " pixels wide, bold " << bold << ", plain " << plain;
        EXPECT_LT (std::abs ((float) seen - bold), std::abs ((float) seen - plain)) << text;
    }
}

TEST_F (FaceplateAtTwiceTheSize, NoTextAgainstAScrew)
{
    // Right around each screw's shadow (the head grown by 1 and dropped by 1), a ring 1.5 design
    // pixels wide shows faceplate and the screw's own rim: a few light pixels at most, where
    // printed text pressed against the screw lights a dozen or more.
    const float scale = panelScale();
    for (const auto& screw : Faceplate::screws ((float) EditorMap::designWidth, (float) EditorMap::designHeight))
    {
        const auto centre = screw.centre.translated (0.0f, 1.0f) * scale;
        const float inner = (Faceplate::screwRadius + 1.5f) * scale, outer = (Faceplate::screwRadius + 3.0f) * scale;
        const auto box = juce::Rectangle<float> (2.0f * outer, 2.0f * outer).withCentre (centre).getSmallestIntegerContainer();
        const auto image = screen.capture (box + hostWindow().bounds.getPosition());
        int light = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const float d = juce::Point<float> ((float) (box.getX() + x) + 0.5f, (float) (box.getY() + y) + 0.5f)
                                    .getDistanceFrom (centre);
                light += d >= inner && d <= outer && image.getPixelAt (x, y).getPerceivedBrightness() > 0.2f ? 1 : 0;
            }
        EXPECT_LE (light, 4) << "text against screw " << screw.index;
    }
}
