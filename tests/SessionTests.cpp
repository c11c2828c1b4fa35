/*
 * Drives a TessalAudioProcessor the way its editor and a host would, and checks its session tools:
 * the undo history, the two A/B compare slots and the mix lock. Each test gets a fresh processor
 * from the fixture. It changes parameters either inside a change gesture, as a control does, or
 * without one, as automation does, and then reads back real values. Factory presets are looked up
 * by name. State is round-tripped through getStateInformation and setStateInformation, sometimes
 * after the XML is edited by hand to mimic older or damaged saves.
 */
#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

// The editor's session tools on the processor: the undo history, the A/B slots and the mix lock,
// and how the last two travel with the saved state.
namespace
{
namespace ID = ParameterIDs;

struct Session : testing::Test
{
    // A new processor for every test, so the history starts empty, slot A (index 0) is live and
    // the lock is off, as the first assertions of several tests rely on.
    TessalAudioProcessor processor;

    // Reads the real value rather than the 0 to 1 one, e.g. 5.0 after decay is edited to 5.
    float value (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    // As the editor's controls change a value: inside a gesture.
    void edit (const char* id, float realValue)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        // convertTo0to1 maps the real value into the normalised range before it is sent; the
        // gesture around it is what makes the change an undo step in these tests.
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
        p.endChangeGesture();
    }

    // As a host's automation does: no gesture.
    void automate (const char* id, float realValue)
    {
        // No begin and end gesture calls, so the history records nothing, which the first test
        // depends on.
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (realValue));
    }

    const FactoryPreset& factoryPreset (const juce::String& name)
    {
        for (const auto& preset : processor.presets.getFactoryPresets())
            if (preset.name == name)
                return preset;
        // Throws rather than returning a reference to nothing, so asking for a preset that is not
        // in the factory list fails that test.
        throw std::runtime_error ("no such preset");
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Static and given its target, so tests can restore into processors other than the fixture's.
    static void restore (TessalAudioProcessor& into, const juce::MemoryBlock& block)
    {
        into.setStateInformation (block.getData(), (int) block.getSize());
    }
};
} // namespace

TEST_F (Session, EditsAreStepsAndAutomationIsNot)
{
    EXPECT_FALSE (processor.history.canUndo());
    edit (ID::decay, 5.0f);
    automate (ID::size, 0.9f); // the host's: no step
    // A drag: many values inside one gesture, one step.
    auto& mix = parameter (ID::mix);
    mix.beginChangeGesture();
    // The float step accumulates rounding, so the last value sent is near 0.79 or 0.80; hence the
    // 0.011 tolerance when redo brings it back.
    for (float v = 0.31f; v < 0.8f; v += 0.01f)
        mix.setValueNotifyingHost (mix.convertTo0to1 (v));
    mix.endChangeGesture();
    // The width sent is its current value, so nothing changes and the count stays at two: the
    // decay edit and the mix drag.
    edit (ID::width, value (ID::width)); // a click that moves nothing: no step
    EXPECT_EQ (processor.history.getNumUndoSteps(), 2u);

    ASSERT_TRUE (processor.history.undo());
    // 0.3 is mix's value before the drag, as the fixture starts it.
    EXPECT_FLOAT_EQ (value (ID::mix), 0.3f);
    EXPECT_FLOAT_EQ (value (ID::decay), 5.0f);
    // Size was set by automation and is in no step, so undoing the mix drag leaves it at 0.9.
    EXPECT_NEAR (value (ID::size), 0.9f, 1.0e-6f) << "undo restores the step's own parameters' values, every parameter as it was";
    ASSERT_TRUE (processor.history.undo());
    EXPECT_FLOAT_EQ (value (ID::decay), ReverbEngine::defaults.decay);
    // Both steps are undone, so undo reports false instead of going further.
    EXPECT_FALSE (processor.history.undo());

    ASSERT_TRUE (processor.history.redo());
    EXPECT_FLOAT_EQ (value (ID::decay), 5.0f);
    ASSERT_TRUE (processor.history.redo());
    EXPECT_NEAR (value (ID::mix), 0.8f, 0.011f);
    EXPECT_FALSE (processor.history.redo());
    EXPECT_EQ (processor.history.getNumUndoSteps(), 2u) << "undo and redo are not steps themselves";

    // A new edit after an undo forgets what could have been redone.
    processor.history.undo();
    edit (ID::duck, 0.5f);
    EXPECT_FALSE (processor.history.canRedo());
}

TEST_F (Session, HistoryHoldsAHundredStepsAndOutlivesTheEditor)
{
    // 150 edits, decay from 1.0 to 15.9, more steps than the history is expected to keep.
    for (int i = 0; i < 150; ++i)
        edit (ID::decay, 1.0f + 0.1f * (float) i);
    {
        // The editor is created and destroyed in its own scope before any undo, so the history
        // must live in the processor, not in the editor.
        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    }
    int undone = 0;
    while (processor.history.undo())
        ++undone;
    EXPECT_GE (undone, 100);
    // After k undos the value is the one from edit 149 − k; with exactly 100 undone, decay is 1.0
    // + 0.1 × 49 = 5.9.
    EXPECT_NEAR (value (ID::decay), 1.0f + 0.1f * (float) (149 - undone), 1.0e-4f);
}

TEST_F (Session, PresetsAndSlotSwitchesAreOneStepEach)
{
    // Comparing snapshots of every parameter checks whole settings, not single values.
    const auto snapshot = [this] { return takeSnapshot (processor.parameters); };
    const auto defaults = snapshot();
    processor.presets.applyPreset (factoryPreset ("Silk Vocal Plate"));
    const auto preset = snapshot();
    processor.compare.switchSlot(); // to B, the same settings so far: no step
    processor.presets.applyPreset (factoryPreset ("Cathedral"));
    processor.compare.switchSlot(); // back to A
    EXPECT_EQ (snapshot(), preset);
    // The three steps are the Silk Vocal Plate preset, Cathedral on B and the switch back to A;
    // the first switch only copied A to B and changed nothing.
    EXPECT_EQ (processor.history.getNumUndoSteps(), 3u);

    // Undoing the switch back to A puts B's Cathedral settings live again, so the settings differ
    // from the preset.
    processor.history.undo();
    EXPECT_NE (snapshot(), preset);
    processor.history.undo();
    EXPECT_EQ (snapshot(), preset);
    processor.history.undo();
    EXPECT_EQ (snapshot(), defaults);
}

TEST_F (Session, SlotsSwitchAndCopy)
{
    edit (ID::decay, 6.0f);
    // The first switch to B copies A, so decay stays 6 and the slots match.
    processor.compare.switchSlot(); // B starts as a copy of A
    EXPECT_EQ (processor.compare.getLiveSlot(), 1);
    EXPECT_FLOAT_EQ (value (ID::decay), 6.0f);
    EXPECT_FALSE (processor.compare.slotsDiffer());
    edit (ID::decay, 1.0f);
    EXPECT_TRUE (processor.compare.slotsDiffer());
    processor.compare.switchSlot();
    EXPECT_EQ (processor.compare.getLiveSlot(), 0);
    EXPECT_FLOAT_EQ (value (ID::decay), 6.0f);
    processor.compare.switchSlot();
    EXPECT_FLOAT_EQ (value (ID::decay), 1.0f) << "B kept what it held when left";

    // Copies the live B onto A, so after the next switch A also has decay 1.
    processor.compare.copyLiveToOther();
    EXPECT_FALSE (processor.compare.slotsDiffer());
    processor.compare.switchSlot();
    EXPECT_FLOAT_EQ (value (ID::decay), 1.0f);
}

TEST_F (Session, MixLockKeepsDryWetAndOutputThroughPresets)
{
    edit (ID::mix, 0.8f);
    edit (ID::outputGain, -7.0f);
    processor.presets.setMixLocked (true);
    const auto& preset = factoryPreset ("Silk Vocal Plate");
    // With the lock on, the preset sets everything but mix and outputGain; decay still comes from
    // the preset.
    processor.presets.applyPreset (preset);
    EXPECT_FLOAT_EQ (value (ID::mix), 0.8f);
    EXPECT_FLOAT_EQ (value (ID::outputGain), -7.0f);
    EXPECT_FLOAT_EQ (value (ID::decay), preset.values.at (ID::decay));

    processor.presets.setMixLocked (false);
    processor.presets.applyPreset (preset);
    // These two assertions rely on the preset's own mix and output differing from 0.8 and −7.
    EXPECT_NE (value (ID::mix), 0.8f);
    EXPECT_NE (value (ID::outputGain), -7.0f);
}

TEST_F (Session, SlotsAndLockTravelWithTheState)
{
    edit (ID::decay, 6.0f);
    processor.compare.switchSlot();
    edit (ID::decay, 1.5f);
    edit (ID::mix, 0.7f);
    processor.presets.setMixLocked (true);
    // Saved with B live (decay 1.5, mix 0.7), A holding decay 6 and the starting mix of 0.3, and
    // the lock on.
    const auto block = save();

    TessalAudioProcessor restored;
    restore (restored, block);
    EXPECT_EQ (restored.compare.getLiveSlot(), 1);
    EXPECT_TRUE (restored.presets.isMixLocked());
    EXPECT_FLOAT_EQ (restored.parameters.getRawParameterValue (ID::decay)->load(), 1.5f);
    restored.compare.switchSlot();
    // A came back too, with its own decay and mix, not B's.
    EXPECT_FLOAT_EQ (restored.parameters.getRawParameterValue (ID::decay)->load(), 6.0f);
    EXPECT_FLOAT_EQ (restored.parameters.getRawParameterValue (ID::mix)->load(), 0.3f);

    // A used lock alone is saved too.
    TessalAudioProcessor lockedOnly;
    lockedOnly.presets.setMixLocked (true);
    juce::MemoryBlock lockedBlock;
    lockedOnly.getStateInformation (lockedBlock);
    // The fixture's processor has the lock off, so only the saved state can turn it on.
    restore (processor, lockedBlock);
    EXPECT_TRUE (processor.presets.isMixLocked());

    // Saved again, then restored again: the same block.
    restored.compare.switchSlot();
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_EQ (again, block);
}

TEST_F (Session, AStateWithoutSlotsRestoresBothAsItsSettingsAndTheLockOff)
{
    // What earlier builds saved: the parameters alone. An instance that never used the slots or
    // the lock saves exactly that.
    edit (ID::decay, 4.0f);
    // No slot or lock was ever used, so the save holds only the parameters.
    const auto plain = save();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (plain.getData(), (int) plain.getSize());
    ASSERT_NE (xml, nullptr);
    // One child element per parameter ID and no SESSION element.
    EXPECT_EQ (xml->getNumChildElements(), (int) ID::all.size());
    EXPECT_EQ (xml->getChildByName ("SESSION"), nullptr);

    TessalAudioProcessor other;
    // other starts locked, on B and with decay moved, so each assertion below can only pass if the
    // restore resets it.
    other.presets.setMixLocked (true);
    other.compare.switchSlot();
    other.parameters.getParameter (ID::decay)->setValueNotifyingHost (0.9f);
    restore (other, plain);
    EXPECT_FALSE (other.presets.isMixLocked());
    EXPECT_EQ (other.compare.getLiveSlot(), 0);
    // Both slots now hold the restored settings: after the switch, B's decay is 4 too.
    EXPECT_FALSE (other.compare.slotsDiffer());
    other.compare.switchSlot();
    EXPECT_FLOAT_EQ (other.parameters.getRawParameterValue (ID::decay)->load(), 4.0f);
}

TEST_F (Session, DamagedSlotValuesFallBackToTheRestoredSettings)
{
    // liveSlot is A, so B is reached by one switch. B's decay string is too large for a float and
    // cannot be used, while its mix of 0.9 can.
    const auto text = juce::String (R"(<PARAMETERS><PARAM id="decay" value="3"/>)")
                      + R"(<SESSION mixLock="1" liveSlot="A"><SLOT name="B" decay="1e99999" mix="0.9"/></SESSION>)"
                      + "</PARAMETERS>";
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), block);
    restore (processor, block);
    EXPECT_TRUE (processor.presets.isMixLocked());
    processor.compare.switchSlot();
    // B's unusable decay falls back to the restored 3.
    EXPECT_FLOAT_EQ (value (ID::decay), 3.0f);
    EXPECT_FLOAT_EQ (value (ID::mix), 0.9f);
    // The saved parameters hold only decay, so size keeps its default, and B, which lists no size,
    // takes that.
    EXPECT_FLOAT_EQ (value (ID::size), ReverbEngine::defaults.size) << "a parameter the slot leaves out is the restored one";
}

// FREEZE is a setting like the others for undo and the A/B slots; the mix lock does not hold it,
// and a state or preset without it (all saved before it existed) leaves the tail unfrozen.
TEST_F (Session, FreezeIsUndoneSwitchedAndLoadedLikeTheOthers)
{
    // Freeze edited like any parameter is one undo step.
    edit (ID::freeze, 1.0f);
    ASSERT_EQ (processor.history.getNumUndoSteps(), 1u);
    processor.history.undo();
    EXPECT_EQ (value (ID::freeze), 0.0f);
    processor.history.redo();
    EXPECT_EQ (value (ID::freeze), 1.0f);

    // B starts as a copy with freeze on; turning it off on B must leave A's on.
    processor.compare.switchSlot();
    edit (ID::freeze, 0.0f);
    processor.compare.switchSlot();
    EXPECT_EQ (value (ID::freeze), 1.0f) << "A holds its own";

    processor.presets.setMixLocked (true);
    // The lock is on, yet the preset still turns freeze off, so the lock holds only mix and
    // outputGain.
    processor.presets.applyPreset (factoryPreset ("Cathedral"));
    EXPECT_EQ (value (ID::freeze), 0.0f) << "a factory preset is unfrozen, mix lock or not";

    edit (ID::freeze, 1.0f);
    // Saves with freeze on, then removes the PARAM element whose id is freeze, making a state that
    // never had it.
    auto withoutFreeze = juce::AudioProcessor::getXmlFromBinary (save().getData(), (int) save().getSize());
    ASSERT_NE (withoutFreeze, nullptr);
    withoutFreeze->removeChildElement (withoutFreeze->getChildByAttribute ("id", ID::freeze), true);
    juce::MemoryBlock oldState;
    juce::AudioProcessor::copyXmlToBinary (*withoutFreeze, oldState);
    restore (processor, oldState);
    // Freeze was on before this restore, so 0 shows that the missing element resets it rather than
    // leaving it as it was.
    EXPECT_EQ (value (ID::freeze), 0.0f) << "a state saved before FREEZE existed";
}
