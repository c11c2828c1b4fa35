// The live displays as a person sees them: before any audio, while it plays, and once the host
// stops; and tooltips, read off the screen at every zoom.

#include "WindowFixture.h"

#include "common/DemoPhrase.h"
#include "style/Theme.h"

namespace
{
// How tall the first line of a tooltip's text stands on the screen: the rows, from the top, that
// hold text-coloured ink, up to the first row without.
int firstLineInkHeight (const juce::Image& tip)
{
    const auto inkInRow = [&] (int y)
    {
        for (int x = 2; x < tip.getWidth() - 2; ++x)
            if (tip.getPixelAt (x, y).getPerceivedBrightness() > 0.45f)
                return true;
        return false;
    };
    int y = 2;
    while (y < tip.getHeight() - 2 && !inkInRow (y))
        ++y;
    const int top = y;
    while (y < tip.getHeight() - 2 && inkInRow (y))
        ++y;
    return y - top;
}
} // namespace

struct LiveDisplays : WindowFixture
{
    // Hovers a point of the panel and returns the tooltip that comes up there, as the screen shows it.
    juce::Image tooltipAt (juce::Point<int> design)
    {
        moveAway();
        UserInput::moveTo (onScreen (design));
        std::optional<ScreenReader::Window> tip;
        const bool shown = waitUntil (
            [&]
            {
                const auto windows = popups();
                if (windows.empty())
                    return false;
                tip = windows.back();
                const auto image = screen.capture (tip->bounds);
                return image.getPixelAt (image.getWidth() / 2, 1) != juce::Colours::black; // painted
            });
        EXPECT_TRUE (shown) << "no tooltip came up";
        if (!shown)
            return {};
        lastTip = tip->bounds;
        return screen.capture (tip->bounds);
    }

    juce::Rectangle<int> lastTip; // where the last tooltip was on the screen

    // Textured pixels of the scope's veil message ("SMART IS OFF ...") in the middle of the plot.
    int veilTextPixels()
    {
        const auto plot = map->scopePlot();
        return pixelsNear (shot (plot.withSizeKeepingCentre (plot.getWidth() / 2, 24)), Theme::textDim, 30);
    }

    // How violet the plot is on average: the tail's fill tints it, the empty well is near-neutral.
    double plotTint()
    {
        const auto image = shot (map->scopePlot().reduced (2));
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getBlue() - image.getPixelAt (x, y).getGreen();
        return sum / (image.getWidth() * image.getHeight());
    }
};

TEST_F (LiveDisplays, ScopeBeforeAnyAudioFollowsTheSmartSwitch)
{
    // A host with a stopped transport: no analysis has run. The plot is empty and unveiled.
    keepScreenshot ("scope-before-audio");
    EXPECT_EQ (veilTextPixels(), 0) << "the veil says SMART is off while it is on";
    EXPECT_LT (plotTint(), 10.0) << "the plot is filled although nothing was analysed";

    click ("smart");
    ASSERT_TRUE (waitUntil ([&] { return hostText ("smart") == "Off"; }));
    EXPECT_TRUE (waitUntil ([&] { return veilTextPixels() > 20; })) << "no veil with SMART off";
    keepScreenshot ("scope-smart-off");
    click ("smart");
    EXPECT_TRUE (waitUntil ([&] { return veilTextPixels() == 0; })) << "the veil stayed";
}

TEST_F (LiveDisplays, MetersLampsAndWetBarRestWhenTheHostStops)
{
    // What they show at rest, with ROOM selected and nothing ringing. (Inside their rounded
    // corners, where the panel behind shows through.)
    const auto meterArea = map->bounds ("meter").reduced (3), tailArea = map->bounds ("tail").reduced (3),
               lampsArea = map->bounds ("type").reduced (3);
    const auto plateSelected = steadyShot (lampsArea), plateTail = steadyShot (tailArea);
    UserInput::click (onScreen (map->typeCell (0).getCentre()));
    ASSERT_TRUE (waitUntil ([&] { return hostText ("type") == "Room"; }));
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (lampsArea), plateSelected); })) << "ROOM was not lit";
    // The tail view follows the type at one of the panel's refreshes, not always the lamps' one.
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (tailArea), plateTail); })) << "the tail view did not show ROOM";
    const auto restLamps = steadyShot (lampsArea), restMeter = steadyShot (meterArea), restTail = steadyShot (tailArea);

    // Playing on PLATE, then switching to ROOM: PLATE's tail rings out and its lamp stays lit.
    UserInput::click (onScreen (map->typeCell (1).getCentre()));
    ASSERT_TRUE (waitUntil ([&] { return hostText ("type") == "Plate"; }));
    host->startAudio (makeDemoPhrase (PluginWindowHost::sampleRate));
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (meterArea), restMeter); })) << "the meter did not move";
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (tailArea), restTail); })) << "the wet bar did not move";
    UserInput::click (onScreen (map->typeCell (0).getCentre()));
    ASSERT_TRUE (waitUntil ([&] { return hostText ("type") == "Room"; }));
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (lampsArea), restLamps); })) << "no lamp for the ringing PLATE";
    keepScreenshot ("playing");

    // The host stops calling: everything falls to rest, at the speed it falls during playback.
    host->stopAudio();
    const auto stopped = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (lampsArea), restLamps); }, 3000)) << "the PLATE lamp stays lit";
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (meterArea), restMeter); }, 3000)) << "the meter froze";
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (tailArea), restTail); }, 3000)) << "the wet bar froze";
    const auto restedAfter = juce::Time::getMillisecondCounterHiRes() - stopped;
    EXPECT_GT (restedAfter, 300.0) << "fell faster than during playback";
    if (HasFailure())
        for (const auto& [name, area, rest] : { std::tuple ("lamps", lampsArea, restLamps),
                                                std::tuple ("meter", meterArea, restMeter),
                                                std::tuple ("tail", tailArea, restTail) })
        {
            keepImage (juce::String ("rest-") + name, rest);
            keepImage (juce::String ("stopped-") + name, shot (area));
        }
    keepScreenshot ("stopped");

    // Playing again takes over at once.
    host->startAudio (makeDemoPhrase (PluginWindowHost::sampleRate));
    EXPECT_TRUE (waitUntil ([&] { return !looksSame (shot (meterArea), restMeter); })) << "the meter did not come back";
    host->stopAudio();
}

TEST_F (LiveDisplays, TooltipsAreReadableAtEveryZoom)
{
    // The same tip at 50, 100 and 200 %: its text stands 11 to 16 pixels on the screen every time.
    struct Zoom
    {
        const char* keys;
        int percent;
    };
    for (const auto& zoom : { Zoom{ "Up Up Up Up Up Up Return", 50 },
                              Zoom{ "Down Down Down Down Down Down Return", 100 },
                              Zoom{ "Down Down Down Down Down Return", 200 } })
    {
        chooseFromMenu ("zoom", zoom.keys);
        ASSERT_TRUE (waitForWindowWidth (EditorMap::designWidth * zoom.percent / 100)) << zoom.percent;
        const auto tip = tooltipAt (map->bounds ("preset").getCentre());
        const int height = firstLineInkHeight (tip);
        EXPECT_GE (height, 11) << "at " << zoom.percent << " %";
        EXPECT_LE (height, 16) << "at " << zoom.percent << " %";
        keepScreenshot ("tooltip-" + juce::String (zoom.percent), hostWindow().bounds.getUnion (lastTip));
    }
}

TEST_F (LiveDisplays, TooltipsComeBackAfterTheMouseLeftTheWindow)
{
    // The tooltip window lives only while the mouse is over the panel: gone and back, it works.
    // (Tips show only while the plug-in's window is active: a click on bare faceplate makes it so.)
    UserInput::click (onScreen (bareFaceplate));
    for (int visit = 0; visit < 2; ++visit)
    {
        moveOffTheWindow();
        runFor (300);
        EXPECT_TRUE (tooltipAt (map->bounds ("preset").getCentre()).isValid()) << "visit " << visit;
    }
}

TEST_F (LiveDisplays, CharacterValueBoxShowsTheTypesTooltip)
{
    for (const int type : { 0, 2, 1 })
    {
        UserInput::click (onScreen (map->typeCell (type).getCentre()));
        ASSERT_TRUE (waitUntil ([&] { return std::abs (hostValue ("type") - (float) type / 2.0f) < 0.01f; }));
        const auto onDial = tooltipAt (map->knobDial ("character").getCentre());
        const auto onBox = tooltipAt (map->valueBox ("character").getCentre());
        EXPECT_TRUE (onDial.isValid() && looksSame (onDial, onBox)) << "type " << type << ": the value box shows another tip";
    }
}

TEST_F (LiveDisplays, HostScaleGivesACrispEditorAndKeepsTheZoom)
{
    // The user's 200 %, in a host at scale 1.
    chooseFromMenu ("zoom", "Down Down Down Down Down Return");
    ASSERT_TRUE (waitForWindowWidth (2200));
    const auto zoomed = screen.capture (hostWindow().bounds);
    chooseFromMenu ("zoom", "Up Up Up Up Up Return");
    ASSERT_TRUE (waitForWindowWidth (1100));

    // The user's 100 %, in a host that scales its plug-ins by 2 (a HiDPI screen).
    host->setEditorScale (2.0f);
    ASSERT_TRUE (waitForWindowWidth (2200)) << "the window is " << hostWindow().bounds.toString();
    EXPECT_EQ (hostWindow().bounds.getHeight(), 1380);
    const auto scaled = screen.capture (hostWindow().bounds);
    keepScreenshot ("host-scale-2");

    // Drawn at the screen's full resolution, not magnified: the same picture as 200 % at scale 1,
    // but for the zoom box, which still reads the user's own 100 %.
    const auto zoomBox = (map->bounds ("zoom").toFloat() * 2.0f).getSmallestIntegerContainer();
    const auto withoutZoomBox = [&] (juce::Image image)
    {
        image = image.createCopy();
        juce::Graphics (image).fillRect (zoomBox);
        return image;
    };
    const double differing = differingShare (withoutZoomBox (zoomed), withoutZoomBox (scaled), 8);
    EXPECT_LT (differing, 0.002) << "differs from the 200 % picture in " << differing * 100.0 << " % of its pixels";
    if (differing >= 0.002)
    {
        keepImage ("host-scale-expected", zoomed);
        keepImage ("host-scale-seen", scaled);
    }
    EXPECT_FALSE (looksSame (zoomed.getClippedImage (zoomBox), scaled.getClippedImage (zoomBox)));

    // Tooltips follow the screen's scale: twice as tall here.
    const int height = firstLineInkHeight (tooltipAt (map->bounds ("preset").getCentre()));
    EXPECT_GE (height, 22);
    EXPECT_LE (height, 32);

    // Opened again in a host at scale 1, the editor comes back at the user's 100 %.
    host->closeEditor();
    host->openEditor();
    EXPECT_TRUE (waitForWindowWidth (1100)) << "the window is " << hostWindow().bounds.toString();
}
