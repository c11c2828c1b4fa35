/*
 * Checks how the processor saves and restores its parameter state and the stored editor zoom.
 * StateFixture holds one processor with helpers: value reads a parameter's raw value by id, set
 * converts a real value to the normalised form before notifying the host, save and restore go
 * through getStateInformation and setStateInformation, and wrap builds a framework state block
 * from XML text. The tests cover the round trip and the block's layout, restoring defaults,
 * lenient reading of children and values, clamping, and malformed and hostile blocks. The last
 * test saves from a second thread while the zoom keeps changing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plugin/PluginProcessor.h"

namespace
{
struct StateFixture : testing::Test
{
    TessalAudioProcessor processor;

    // The raw value is in the parameter's own units, such as seconds for decay, not normalised.
    float value (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    void set (const char* id, float realValue)
    {
        auto* param = processor.parameters.getParameter (id);
        // setValueNotifyingHost takes a normalised value, so the real value is mapped with
        // convertTo0to1 first.
        param->setValueNotifyingHost (param->convertTo0to1 (realValue));
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    // A state block around arbitrary XML text, as the framework wraps it.
    static juce::MemoryBlock wrap (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        // Text that does not parse leaves the block empty.
        if (const auto xml = juce::parseXML (xmlText))
            juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    std::vector<float> allValues()
    {
        std::vector<float> values;
        // Values follow the order of ParameterIDs::all, so two results compare position by
        // position.
        for (const auto* id : ParameterIDs::all)
            values.push_back (value (id));
        return values;
    }

    // Values away from the defaults, so a restore that changes nothing can be told from one that
    // resets.
    void setNonDefaults()
    {
        set ("type", 2.0f);
        set ("preDelay", 80.0f);
        set ("size", 0.9f);
        set ("decay", 7.5f);
        set ("damping", 3000.0f);
        set ("character", 0.1f);
        set ("modulation", 0.8f);
        set ("width", 1.3f);
        set ("lowCut", 300.0f);
        set ("highCut", 6000.0f);
        set ("smart", 0.0f);
        set ("strength", 0.25f);
        set ("duck", 0.4f);
        set ("mix", 0.7f);
        set ("outputGain", -3.5f);
        set ("freeze", 1.0f);
    }
};
} // namespace

TEST_F (StateFixture, RoundTripRestoresEveryParameterAndTheZoom)
{
    setNonDefaults();
    // The zoom is kept as a property on the state tree, apart from the parameters.
    processor.parameters.state.setProperty ("uiScale", 125, nullptr);
    const auto saved = allValues();
    const auto block = save();

    // The block is the framework's XML-in-binary form with a single-line XML text.
    ASSERT_GT (block.getSize(), 9u);
    // The block opens with the framework's magic number, followed by the text length, which leaves
    // out the 8-byte header and the trailing zero byte: hence size minus 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.getData()), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4), block.getSize() - 9);
    // The text starts after the 8-byte header and runs up to its terminating zero.
    const juce::String text (static_cast<const char*> (block.getData()) + 8);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    EXPECT_FALSE (text.containsChar ('\n'));

    // A fresh processor, so every value must come from the block.
    TessalAudioProcessor other;
    other.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    for (size_t i = 0; i < ParameterIDs::all.size(); ++i)
        EXPECT_FLOAT_EQ (other.parameters.getRawParameterValue (ParameterIDs::all[i])->load(), saved[i]) << ParameterIDs::all[i];
    EXPECT_EQ (static_cast<int> (other.parameters.state.getProperty ("uiScale")), 125);
}

TEST_F (StateFixture, DefaultsRoundTripAndStoreRealValues)
{
    const auto block = save();
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    // A default state carries no zoom until one is stored.
    EXPECT_FALSE (xml->hasAttribute ("uiScale"));
    auto* decay = xml->getChildByAttribute ("id", "decay");
    ASSERT_NE (decay, nullptr);
    EXPECT_NEAR (decay->getDoubleAttribute ("value"), 2.2, 1.0e-6); // real seconds, not normalised

    setNonDefaults();
    // Restoring the default block must undo every non-default value set just before.
    restore (block);
    EXPECT_FLOAT_EQ (value ("decay"), 2.2f);
    EXPECT_FLOAT_EQ (value ("type"), 1.0f);
    EXPECT_FLOAT_EQ (value ("mix"), 0.3f);
}

TEST_F (StateFixture, LowerCaseRootTagIsAccepted)
{
    restore (wrap (R"(<parameters><PARAM id="decay" value="5"/><PARAM id="type" value="0"/></parameters>)"));
    EXPECT_FLOAT_EQ (value ("decay"), 5.0f);
    EXPECT_FLOAT_EQ (value ("type"), 0.0f);
}

TEST_F (StateFixture, MissingOrValuelessChildReturnsItsParameterToDefault)
{
    // The empty string drops the mix child altogether; the second form keeps the child but has no
    // value.
    for (const auto* mixChild : { "", R"(<PARAM id="mix"/>)" })
    {
        set ("mix", 0.9f);
        restore (wrap (juce::String (R"(<PARAMETERS><PARAM id="decay" value="4"/>)") + mixChild + "</PARAMETERS>"));
        EXPECT_FLOAT_EQ (value ("mix"), 0.3f) << mixChild;
        EXPECT_FLOAT_EQ (value ("decay"), 4.0f) << mixChild;
        // The state tree still holds a mix child after the restore.
        EXPECT_TRUE (processor.parameters.state.getChildWithProperty ("id", "mix").isValid());
    }
}

TEST_F (StateFixture, OutOfRangeValuesAreClamped)
{
    // Above-range values are brought to the top of the range, 20 for decay and 2 for type.
    restore (wrap (R"(<PARAMETERS><PARAM id="decay" value="50"/><PARAM id="type" value="9"/></PARAMETERS>)"));
    EXPECT_FLOAT_EQ (value ("decay"), 20.0f);
    EXPECT_FLOAT_EQ (value ("type"), 2.0f);
}

TEST_F (StateFixture, MalformedBlocksChangeNothing)
{
    setNonDefaults();
    const auto before = allValues();
    const auto good = save();

    std::vector<juce::MemoryBlock> bad;
    // The header alone, with no text after it.
    bad.emplace_back (good.getData(), 8); // header only

    auto wrongMagic = good;
    // Flips bits in the first magic byte.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;
    bad.push_back (wrongMagic);

    auto zeroLength = good;
    // Zeroes the length field while leaving the text in place.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    bad.push_back (zeroLength);

    juce::MemoryBlock notXml;
    {
        juce::MemoryOutputStream out (notXml, false);
        // A valid magic and length around text that is not XML; sizeof also writes the terminating
        // zero.
        out.writeInt (0x21324356);
        const char text[] = "this is not xml at all";
        out.writeInt (static_cast<int> (sizeof (text) - 1));
        out.write (text, sizeof (text));
    }
    bad.push_back (notXml);

    // Well-formed XML with the wrong root tag.
    bad.push_back (wrap (R"(<SOMETHINGELSE><PARAM id="decay" value="1"/></SOMETHINGELSE>)"));

    // A fixed seed makes the random block the same on every run.
    juce::MemoryBlock randomBytes (1024 * 1024);
    juce::Random rng (1234);
    rng.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());
    bad.push_back (randomBytes);

    for (size_t i = 0; i < bad.size(); ++i)
    {
        restore (bad[i]);
        EXPECT_EQ (allValues(), before) << "malformed block " << i;
    }

    // A null pointer with size 0 must be ignored too.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (allValues(), before);
}

TEST_F (StateFixture, UnknownChildrenAndAttributesAreCarriedHarmlessly)
{
    restore (wrap (R"(<PARAMETERS extra="1"><PARAM id="decay" value="3" colour="red"/>)"
                   R"(<PARAM id="nonsense" value="7"/><OTHER/></PARAMETERS>)"));
    EXPECT_FLOAT_EQ (value ("decay"), 3.0f);
    // The unknown id adds no parameter; the count stays at 16.
    EXPECT_EQ (processor.getParameters().size(), 16);
}

TEST_F (StateFixture, DamagedValuesReadBackAsTheyAreSaved)
{
    // A value that is not a finite number (or whose exponent would overflow the number reader)
    // returns its parameter to the default, as a zoom too long for the integer reader is dropped;
    // an attribute given twice keeps its last value, as the saved block will.
    restore (wrap (R"(<PARAMETERS uiScale="99999999999"><PARAM id="decay" value="nan"/><PARAM id="mix" value="-inf"/>)"
                   R"(<PARAM id="width" value="inf"/><PARAM id="size" value="0.2" value="0.7"/>)"
                   R"(<PARAM id="strength" value="0.9e-3204901161"/></PARAMETERS>)"));
    EXPECT_FLOAT_EQ (value ("decay"), 2.2f);
    EXPECT_FLOAT_EQ (value ("mix"), 0.3f);
    EXPECT_FLOAT_EQ (value ("width"), 1.0f);
    EXPECT_FLOAT_EQ (value ("size"), 0.7f);
    // The overflowing exponent returns strength to its default.
    EXPECT_FLOAT_EQ (value ("strength"), 0.6f);
    EXPECT_FALSE (processor.parameters.state.hasProperty ("uiScale"));

    const auto values = allValues();
    // Saving the damaged state and restoring it gives the same values, so what was read is what
    // gets written.
    restore (save());
    EXPECT_EQ (allValues(), values);
}

TEST_F (StateFixture, HostileBlocksNeitherCrashNorStall)
{
    struct Case
    {
        juce::String text;
        bool refused;
    };
    // Entities that refer to themselves or double up forty times over: the parser resolves them
    // in bounded time. Nesting this deep would overflow the stack of whichever thread the host
    // restores state on; it is refused.
    juce::String laughs = R"(<!DOCTYPE p [<!ENTITY a0 "ha">)";
    // Each level names the previous one twice, so level 39 doubles up 39 times over the two-letter
    // base.
    for (int i = 1; i < 40; ++i)
        laughs << "<!ENTITY a" << i << " \"&a" << (i - 1) << ";&a" << (i - 1) << ";\">";
    laughs << R"(]><PARAMETERS><PARAM id="decay" value="3"/>&a39;</PARAMETERS>)";
    // 300000 nested, unclosed PARAM tags are refused; the self-referring entity and the doubling
    // chain both parse, so their decay must be applied.
    const Case cases[] = {
        { "<PARAMETERS>" + juce::String::repeatedString ("<PARAM>", 300000) + "</PARAMETERS>", true },
        { R"(<!DOCTYPE p [<!ENTITY a "&a;">]><PARAMETERS><PARAM id="decay" value="3"/>&a;</PARAMETERS>)", false },
        { laughs, false },
    };

    for (const auto& c : cases)
    {
        setNonDefaults();
        const auto before = allValues();
        juce::MemoryBlock block;
        {
            juce::MemoryOutputStream out (block, false);
            // Builds the block in the same layout the round-trip test checked: magic, length,
            // text, zero byte.
            out.writeInt (0x21324356);
            out.writeInt ((int) c.text.getNumBytesAsUTF8());
            out << c.text;
            out.writeByte (0);
        }
        const auto started = juce::Time::getMillisecondCounterHiRes();
        restore (block);
        // Each restore must finish within a second.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0) << c.text.substring (0, 40);
        if (c.refused)
            EXPECT_EQ (allValues(), before) << c.text.substring (0, 40);
        else
            EXPECT_FLOAT_EQ (value ("decay"), 3.0f) << c.text.substring (0, 40);
    }
}

// A host may save the session from a thread of its own while the editor stores a new zoom on the
// message thread. Each saved block must be whole and hold one of the zooms.
TEST_F (StateFixture, StateSavedWhileTheEditorStoresItsZoom)
{
    std::atomic<bool> done{ false };
    std::atomic<int> damaged{ 0 }, saved{ 0 };
    std::thread host (
        [&]
        {
            while (!done)
            {
                const auto block = save();
                const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
                // -1 means the block holds no zoom, -2 that it could not be read back.
                const int zoom = xml != nullptr ? xml->getIntAttribute ("uiScale", -1) : -2;
                // Anything other than a missing zoom or one in 50..200 counts as damaged,
                // including the -2 of an unreadable block.
                if (zoom != -1 && (zoom < 50 || zoom > 200))
                    ++damaged;
                ++saved;
            }
        });
    // Zooms stored the whole time the host saves a few hundred times (bounded, should it never start).
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    // Even steps store 50 + i % 151, which stays in 50..200, and odd steps store 200; the loop
    // ends after 300 saves or 20 seconds.
    for (int i = 0; saved < 300 && juce::Time::getMillisecondCounter() < end; ++i)
        processor.setSavedZoomPercent (i % 2 == 0 ? 50 + i % 151 : 200);
    // A last store of 200 fixes the value read back at the end.
    processor.setSavedZoomPercent (200);
    done = true;
    host.join();
    EXPECT_EQ (damaged.load(), 0);
    EXPECT_GE (saved.load(), 300);
    EXPECT_EQ (processor.getSavedZoomPercent(), 200);
}
