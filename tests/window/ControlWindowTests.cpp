// The panel's controls, used as a person uses them, change what the host sees.

#include "WindowFixture.h"

#include "editor/KeyboardAccess.h"
#include "editor/TessalKnob.h"
#include "plugin/PluginProcessor.h"
#include "session/ParameterTable.h"
#include "style/Theme.h"

namespace
{
// The host sees a factory preset's values.
testing::AssertionResult showsPreset (const std::vector<float>& host, const juce::String& name)
{
    const auto expected = WindowFixture::presetValues (name);
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::abs (host[i] - expected[i]) > 1.0e-4f)
            return testing::AssertionFailure()
                   << "parameter " << i << " is " << host[i] << ", " << name << " has " << expected[i];
    return testing::AssertionSuccess();
}

std::vector<juce::String> presetsOfBank (const juce::String& bank)
{
    std::vector<juce::String> names;
    for (const auto& preset : makeFactoryPresets())
        if (preset.category == bank)
            names.push_back (preset.name);
    return names;
}

} // namespace

TEST_F (WindowFixture, ChoosingABankAndAPreset)
{
    chooseFromMenu ("bank", "Down Return"); // from Vocals to Drums, which applies its first preset
    const auto drums = presetsOfBank ("Drums");
    EXPECT_TRUE (waitUntil ([&] { return showsPreset (hostValues(), drums[0]); })) << showsPreset (hostValues(), drums[0]);
    chooseFromMenu ("preset", "Down Return");
    EXPECT_TRUE (waitUntil ([&] { return showsPreset (hostValues(), drums[1]); })) << showsPreset (hostValues(), drums[1]);
    keepScreenshot ("preset-chosen");
}

TEST_F (WindowFixture, StepButtonsWalkTheRing)
{
    const auto vocals = presetsOfBank ("Vocals");
    click ("next"); // from nothing: the first preset of all
    EXPECT_TRUE (waitUntil ([&] { return showsPreset (hostValues(), vocals[0]); })) << showsPreset (hostValues(), vocals[0]);
    click ("next");
    EXPECT_TRUE (waitUntil ([&] { return showsPreset (hostValues(), vocals[1]); })) << showsPreset (hostValues(), vocals[1]);
    click ("previous");
    EXPECT_TRUE (waitUntil ([&] { return showsPreset (hostValues(), vocals[0]); })) << showsPreset (hostValues(), vocals[0]);
}

TEST_F (WindowFixture, ZoomBoxResizesTheWindow)
{
    struct Step
    {
        const char* keys;
        int percent;
    };
    // The menu opens on the zoom in use: 100 %, then each step below from the one before.
    const Step steps[] = { { "Down Down Down Return", 150 },
                           { "Up Up Up Up Up Up Up Up Up Return", 50 },
                           { "Down Down Down Down Down Down Down Down Down Down Down Return", 200 } };
    for (const auto& step : steps)
    {
        chooseFromMenu ("zoom", step.keys);
        const juce::Rectangle<int> expected (
            0, 0, EditorMap::designWidth * step.percent / 100, EditorMap::designHeight * step.percent / 100);
        EXPECT_TRUE (waitUntil ([&] { return hostWindow().bounds == expected; }))
            << step.percent << " %: the window is " << hostWindow().bounds.toString();
        // The picture at the new size: painted all over, with the menu gone.
        EXPECT_TRUE (waitForWindowWidth (expected.getWidth())) << step.percent << " %";
        keepScreenshot ("zoom-" + juce::String (step.percent));
    }
}

TEST_F (WindowFixture, DraggingAKnobChangesItsParameterAndText)
{
    const auto text = shot (map->valueBox ("decay"));
    const float before = hostValue ("decay");
    const auto dial = onScreen (map->knobDial ("decay").getCentre());
    UserInput::drag (dial, dial.translated (0, -60));
    EXPECT_TRUE (waitUntil ([&] { return hostValue ("decay") > before + 0.1f; })) << hostText ("decay");
    EXPECT_TRUE (waitUntil ([&] { return !looksSame (shot (map->valueBox ("decay")), text); }))
        << "the value text did not change";
}

TEST_F (WindowFixture, TypingIntoAValueBox)
{
    // What the box shows for 5 s when the host sets it, to compare with what typing gives.
    auto& decay = host->parameter (3);
    const auto defaultText = shot (map->valueBox ("decay"));
    decay.setValueNotifyingHost (decay.getValueForText ("5 s"));
    ASSERT_TRUE (waitUntil ([&] { return hostText ("decay") == "5.00 s"; }));
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (map->valueBox ("decay")), defaultText); }));
    const auto automated = steadyShot (map->valueBox ("decay"));
    decay.setValueNotifyingHost (decay.getDefaultValue());
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (map->valueBox ("decay")), automated); }));

    const auto idle = steadyShot (map->valueBox ("decay"));
    UserInput::click (onScreen (map->valueBox ("decay").getCentre()));
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (map->valueBox ("decay")), idle); }))
        << "the box did not open for typing";
    UserInput::key ("ctrl+a");
    UserInput::type ("5");
    UserInput::key ("Return");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("decay") == "5.00 s"; })) << hostText ("decay");
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (map->valueBox ("decay")), automated); }))
        << "the box does not show what it shows for 5 s set by the host";
}

TEST_F (WindowFixture, DoubleClickReturnsAKnobToItsDefault)
{
    auto& decay = host->parameter (3);
    decay.setValueNotifyingHost (decay.getValueForText ("9 s"));
    ASSERT_TRUE (waitUntil ([&] { return hostText ("decay") == "9.00 s"; }));
    UserInput::doubleClick (onScreen (map->knobDial ("decay").getCentre()));
    EXPECT_TRUE (waitUntil ([&] { return hostText ("decay") == "2.20 s"; })) << hostText ("decay");
}

TEST_F (WindowFixture, TypeButtonsAndTheSwitches)
{
    struct Cell
    {
        int index;
        const char* text;
    };
    for (const auto& cell : { Cell{ 0, "Room" }, Cell{ 2, "Spring" }, Cell{ 1, "Plate" } })
    {
        UserInput::click (onScreen (map->typeCell (cell.index).getCentre()));
        EXPECT_TRUE (waitUntil ([&] { return hostText ("type") == cell.text; })) << cell.text << ": " << hostText ("type");
    }
    click ("smart");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("smart") == "Off"; }));
    click ("smart");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("smart") == "On"; }));

    // FREEZE lights, and the tail view shows the tail held.
    const auto switchArea = map->bounds ("freeze"), tailArea = map->bounds ("tail").reduced (3);
    const auto unlit = steadyShot (switchArea), decaying = steadyShot (tailArea);
    click ("freeze");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("freeze") == "On"; }));
    EXPECT_TRUE (waitUntil ([&] { return !looksSame (shot (switchArea), unlit); })) << "FREEZE is not lit";
    EXPECT_TRUE (waitUntil ([&] { return !looksSame (shot (tailArea), decaying); })) << "the tail view does not show it";
    keepScreenshot ("freeze-on");
    click ("freeze");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("freeze") == "Off"; }));
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (tailArea), decaying); })) << "the decay is back";
}

// A knob clicked (without moving it) has the keyboard: fine and coarse steps, the ends, the
// default; each key is an undo step of its own.
TEST_F (WindowFixture, KeysPlayAFocusedKnob)
{
    TessalAudioProcessor reference;
    const auto& decay = *reference.parameters.getParameter ("decay");
    UserInput::click (onScreen (map->knobDial ("decay").getCentre()));
    ASSERT_TRUE (waitUntil ([&] { return focusRingAround ("decay"); }));
    const float start = hostValue ("decay");
    const auto becomes = [&] (const char* keys, float expected)
    {
        UserInput::key (keys);
        EXPECT_TRUE (waitUntil ([&] { return std::abs (hostValue ("decay") - expected) < 0.002f; }))
            << keys << ": " << hostValue ("decay") << " instead of " << expected;
    };
    becomes ("Up", start + TessalKnob::fineStep);
    becomes ("Page_Down", start + TessalKnob::fineStep - TessalKnob::coarseStep);
    becomes ("End", 1.0f);
    becomes ("Home", 0.0f);
    becomes ("Delete", decay.getDefaultValue());
    becomes ("ctrl+z", 0.0f);
    becomes ("ctrl+z", 1.0f);
}

// Tab visits every control that can take the focus once, in reading order, and comes round again;
// the focus ring (cyan) is seen round each in turn. Space toggles a switch, the arrows choose the
// algorithm.
TEST_F (WindowFixture, TabVisitsEveryControlInReadingOrder)
{
    const auto ringSeen = [this] (const juce::String& id) { return focusRingAround (id); };

    std::vector<juce::String> order;
    for (const auto* id : KeyboardAccess::readingOrder())
        if (juce::String (id) != "delete" && juce::String (id) != "undo"
            && juce::String (id) != "redo") // nothing to delete or undo yet
            order.emplace_back (id);
    const auto decay = std::find (order.begin(), order.end(), "decay");
    ASSERT_NE (decay, order.end());
    std::rotate (order.begin(), decay, order.end());

    UserInput::click (onScreen (map->knobDial ("decay").getCentre()));
    ASSERT_TRUE (waitUntil ([&] { return ringSeen ("decay"); })) << "no ring round the clicked knob";
    for (size_t k = 1; k <= order.size(); ++k)
    {
        const auto& id = order[k % order.size()];
        UserInput::key ("Tab");
        EXPECT_TRUE (waitUntil ([&] { return ringSeen (id); })) << "Tab " << k << " did not reach " << id;
        EXPECT_FALSE (ringSeen (order[k - 1])) << "the ring stayed round " << order[k - 1];
        if (id == "bank")
        {
            // A box opens from the keyboard, and Escape closes it again.
            const auto menusBefore = popups().size();
            UserInput::key ("Return");
            EXPECT_TRUE (waitUntil ([&] { return popups().size() > menusBefore; })) << "Return did not open the bank box";
            UserInput::key ("Escape");
            EXPECT_TRUE (waitUntil ([&] { return popups().size() == menusBefore; })) << "Escape did not close it";
        }
    }
    keepScreenshot ("focus-ring");

    // Back one: the algorithm group, where the arrows choose.
    UserInput::key ("shift+Tab");
    ASSERT_TRUE (waitUntil ([&] { return ringSeen ("type"); })) << "Shift+Tab did not go back";
    UserInput::key ("Down");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("type") == "Spring"; }));
    UserInput::key ("Up Up");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("type") == "Room"; }));

    // On to the SMART switch, which Space toggles.
    const auto smart = std::find (order.begin(), order.end(), "smart") - order.begin();
    for (long k = 0; k <= smart; ++k)
        UserInput::key ("Tab");
    ASSERT_TRUE (waitUntil ([&] { return ringSeen ("smart"); }));
    UserInput::key ("space");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("smart") == "Off"; })) << "Space did not switch SMART";
    UserInput::key ("space");
    EXPECT_TRUE (waitUntil ([&] { return hostText ("smart") == "On"; }));

    // The ring at the smallest and largest zoom, round a knob given the focus by a click.
    for (const auto& [keys, percent] : { std::pair{ "Up Up Up Up Up Up Return", 50 },
                                         std::pair{ "Down Down Down Down Down Down Down Down Down Down Down Return", 200 } })
    {
        chooseFromMenu ("zoom", keys);
        ASSERT_TRUE (waitForWindowWidth (EditorMap::designWidth * percent / 100)) << percent;
        UserInput::click (onScreen (map->knobDial ("duck").getCentre()));
        EXPECT_TRUE (waitUntil ([&] { return ringSeen ("duck"); })) << percent << " %";
        keepScreenshot ("focus-ring-" + juce::String (percent));
    }
}
