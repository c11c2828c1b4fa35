// The session tools as a person uses them: undo and redo, the A/B slots, the mix lock and Clear.

#include "WindowFixture.h"

#include "plugin/PluginProcessor.h"

namespace
{
namespace ID = ParameterIDs;

// Drags the knob up by `pixels` and waits until the host sees its value move.
float dragKnobUp (WindowFixture& fixture, const char* parameterID, int pixels)
{
    const float before = fixture.hostValue (parameterID);
    const auto dial = fixture.onScreen (fixture.map->knobDial (parameterID).getCentre());
    UserInput::drag (dial, dial.translated (0, -pixels));
    EXPECT_TRUE (fixture.waitUntil ([&] { return fixture.hostValue (parameterID) > before + 0.05f; }))
        << fixture.hostText (parameterID);
    return fixture.hostValue (parameterID);
}
} // namespace

TEST_F (WindowFixture, UndoAndRedoAKnobDrag)
{
    const auto originalText = shot (map->valueBox (ID::decay));
    const float original = hostValue (ID::decay);
    const float dragged = dragKnobUp (*this, ID::decay, 60);
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (map->valueBox (ID::decay)), originalText); }));
    const auto draggedText = steadyShot (map->valueBox (ID::decay));

    // The keys, from the panel that took the focus with the drag; then the buttons.
    UserInput::key ("ctrl+z");
    EXPECT_TRUE (waitUntil ([&] { return hostValue (ID::decay) == original; })) << hostText (ID::decay);
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (map->valueBox (ID::decay)), originalText); }))
        << "the value text is not the one before the drag";
    UserInput::key ("ctrl+shift+z");
    EXPECT_TRUE (waitUntil ([&] { return hostValue (ID::decay) == dragged; })) << hostText (ID::decay);
    const auto redoUnavailable = steadyShot (map->bounds ("redo"));
    click ("undo");
    EXPECT_TRUE (waitUntil ([&] { return hostValue (ID::decay) == original; })) << hostText (ID::decay);
    // As a person does, Redo is clicked once it shows that it can be used (the panel shows that
    // with its next refresh).
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (map->bounds ("redo")), redoUnavailable); }))
        << "Redo did not light up after an undo";
    click ("redo");
    EXPECT_TRUE (waitUntil ([&] { return hostValue (ID::decay) == dragged; })) << hostText (ID::decay);
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (map->valueBox (ID::decay)), draggedText); }));
    keepScreenshot ("session-tools");
}

TEST_F (WindowFixture, SwitchingSlotsChangesTheKnobsAndBack)
{
    // A's face inside its outline (the outline brightens under the pointer).
    const auto faceOfA = map->bounds ("slotA").reduced (5);
    const auto slotB = shot (map->bounds ("slotB")), litA = shot (faceOfA);
    const auto settingsA = hostValues();
    const auto textA = shot (map->valueBox (ID::size));
    click ("slotA"); // the live slot: nothing happens, and its lamp stays lit
    EXPECT_FALSE (waitUntil ([&] { return !looksSame (shot (faceOfA), litA); }, 500)) << "A went dark";
    EXPECT_EQ (hostValues(), settingsA);
    click ("slotB"); // B starts as a copy of A, and lights
    ASSERT_TRUE (waitUntil ([&] { return !looksSame (shot (map->bounds ("slotB")), slotB); })) << "B did not light";
    EXPECT_EQ (hostValues(), settingsA);

    const float sizeB = dragKnobUp (*this, ID::size, 50);
    click ("slotA");
    EXPECT_TRUE (waitUntil ([&] { return hostValues() == settingsA; }));
    EXPECT_TRUE (waitUntil ([&] { return looksSame (shot (map->valueBox (ID::size)), textA); }));
    click ("slotB");
    EXPECT_TRUE (waitUntil ([&] { return hostValue (ID::size) == sizeB; })) << hostText (ID::size);
    click ("undo"); // the switch was one step
    EXPECT_TRUE (waitUntil ([&] { return hostValues() == settingsA; }));
}

TEST_F (WindowFixture, MixLockKeepsDryWetAndOutputWhileSteppingPresets)
{
    auto& mix = host->parameter ((int) ID::indexOf (ID::mix));
    auto& output = host->parameter ((int) ID::indexOf (ID::outputGain));
    mix.setValueNotifyingHost (mix.getValueForText ("80"));
    output.setValueNotifyingHost (output.getValueForText ("-6"));
    ASSERT_TRUE (waitUntil ([&] { return hostText (ID::mix) == "80%" && hostText (ID::outputGain) == "-6.0 dB"; }))
        << hostText (ID::mix) << ", " << hostText (ID::outputGain);

    click ("mixLock");
    std::vector<juce::String> names;
    for (const auto& preset : makeFactoryPresets())
        names.push_back (preset.name);
    for (size_t step = 0; step < 3; ++step)
    {
        click ("next");
        const auto expected = presetValues (names[step]);
        EXPECT_TRUE (waitUntil ([&] { return hostValue (ID::decay) == expected[ID::indexOf (ID::decay)]; }))
            << names[step] << ": " << hostText (ID::decay);
        EXPECT_EQ (hostText (ID::mix), "80%") << names[step];
        EXPECT_EQ (hostText (ID::outputGain), "-6.0 dB") << names[step];
    }

    click ("mixLock"); // off: the next preset brings its own mix
    click ("next");
    const auto expected = presetValues (names[3]);
    EXPECT_TRUE (waitUntil ([&] { return hostValue (ID::mix) == expected[ID::indexOf (ID::mix)]; })) << hostText (ID::mix);
}

TEST_F (WindowFixture, ClearSilencesARingingTail)
{
    auto& decay = host->parameter ((int) ID::indexOf (ID::decay));
    decay.setValueNotifyingHost (decay.getValueForText ("20 s"));
    // A short burst, then ten seconds of silence: the tail rings through them.
    juce::AudioBuffer<float> loop (2, (int) (10.0 * PluginWindowHost::sampleRate));
    loop.clear();
    juce::Random random (5);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < (int) (0.2 * PluginWindowHost::sampleRate); ++i)
            loop.setSample (channel, i, random.nextFloat() - 0.5f);
    host->startAudio (loop);
    const auto halfSecond = (long long) (0.5 * PluginWindowHost::sampleRate);
    ASSERT_TRUE (waitUntil ([&] { return host->samplesPlayed() > halfSecond; }));
    ASSERT_GT (host->lastOutputPeak(), 1.0e-3f) << "the tail is ringing";

    click ("clearTail");
    EXPECT_TRUE (waitUntil ([&] { return host->lastOutputPeak() == 0.0f; }, 2000)) << host->lastOutputPeak();
    const auto cleared = host->samplesPlayed();
    ASSERT_TRUE (waitUntil ([&] { return host->samplesPlayed() > cleared + halfSecond; }));
    EXPECT_EQ (host->lastOutputPeak(), 0.0f) << "the tail came back";
    host->stopAudio();
}
