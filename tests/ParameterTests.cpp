/*
 * Checks the plugin's parameter layout against fixed expectations: order, IDs, names, default
 * texts, raw defaults in real units, texts at range edges and at "Off" points, parsing of typed
 * text with clamping, skew midpoints and snapping. GoogleTest builds a fresh fixture for each
 * test, so every test starts from the parameters' defaults. The fixture's helpers move between the
 * three forms a value takes: real units, the normalised 0–1 value a host sees, and text. The last
 * tests check the shared parameter table itself: each row against its kind and the engine's
 * default settings, and the README against the table generated from the rows.
 */
#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"
#include "session/ParameterTable.h"

namespace
{
struct ParameterFixture : testing::Test
{
    // Constructed anew with each fixture, so no test sees another test's parameter changes.
    TessalAudioProcessor processor;

    // Dereferences the lookup directly, so id must be one the layout declares.
    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    // Sets a parameter the way a host or a knob's text box does: text -> value -> normalised.
    void typeInto (const char* id, const juce::String& text)
    {
        auto& p = param (id);
        // The value read back afterwards already reflects the parameter's clamping and snapping:
        // "200" typed into width reads back as 1.5.
        p.setValueNotifyingHost (p.getValueForText (text));
    }

    juce::String shown (const char* id) { return param (id).getCurrentValueAsText(); }
    // Raw value in real units (seconds, hertz, decibels), not normalised; decay at its default
    // reads 2.2.
    float realValue (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // Text for any real value without changing the parameter: the value is normalised through the
    // parameter's own range, skew included, and then formatted.
    juce::String textFor (const char* id, float real)
    {
        auto& p = param (id);
        return p.getText (p.convertTo0to1 (real), 0);
    }
};
} // namespace

// Every parameter in declaration order; the index i pairs each processor parameter with one row,
// so adding or reordering a parameter means changing this table at the same position.
TEST_F (ParameterFixture, LayoutOrderNamesAndDefaultTexts)
{
    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
    };
    const Expected expected[] = {
        { "type", "Type", "Plate" },
        { "preDelay", "Pre-Delay", "30 ms" },
        { "size", "Size", "50%" },
        { "decay", "Decay", "2.20 s" },
        { "damping", "Damping", "7.0 kHz" },
        { "character", "Character", "50%" },
        { "modulation", "Modulation", "30%" },
        { "width", "Width", "100%" },
        { "lowCut", "Low Cut", "120 Hz" },
        { "highCut", "High Cut", "11.0 kHz" },
        { "smart", "Smart", "On" },
        { "strength", "Smart Strength", "60%" },
        { "duck", "Duck", "0%" },
        { "mix", "Dry/Wet", "30%" },
        { "outputGain", "Output Gain", "0.0 dB" },
        { "freeze", "Freeze", "Off" },
    };

    const auto& params = processor.getParameters();
    // Counts are compared first, so the indexed loop below never reads past the end of expected.
    ASSERT_EQ (params.size(), (int) std::size (expected));
    for (int i = 0; i < params.size(); ++i)
    {
        // The cast fails for any parameter that is not ranged, and the assert stops the test
        // there.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        // 100 is the longest name asked for, more than any of these names needs, so no name is
        // shortened.
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getVersionHint(), 1);
    }
}

// A choice reads as its index (type 1 is Plate) and a switch as 0 or 1 (smart 1 is On), matching
// the default texts checked above.
TEST_F (ParameterFixture, RawValuesAreRealUnitsAtDefaults)
{
    const std::pair<const char*, float> defaults[] = {
        { "type", 1.0f },      { "preDelay", 30.0f },  { "size", 0.5f },  { "decay", 2.2f },    { "damping", 7000.0f },
        { "character", 0.5f }, { "modulation", 0.3f }, { "width", 1.0f }, { "lowCut", 120.0f }, { "highCut", 11000.0f },
        { "smart", 1.0f },     { "strength", 0.6f },   { "duck", 0.0f },  { "mix", 0.3f },      { "outputGain", 0.0f },
    };
    for (const auto& [id, value] : defaults)
        EXPECT_FLOAT_EQ (realValue (id), value) << id;
}

// Edges where a text format switches: damping and highCut read "Off" from 19900 Hz up, while 19899
// Hz still reads 19.9 kHz; lowCut reads "Off" at 20 Hz and whole hertz up to 999, then kHz with
// one decimal; decay shows two decimals below 10 s and one decimal from 10 s; output gain carries
// a sign.
TEST_F (ParameterFixture, ValueTextsAtBoundaries)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "damping", 19900.0f, "Off" },    { "damping", 19899.0f, "19.9 kHz" }, { "damping", 20000.0f, "Off" },
        { "highCut", 19900.0f, "Off" },    { "highCut", 19899.0f, "19.9 kHz" }, { "lowCut", 20.0f, "Off" },
        { "lowCut", 21.0f, "21 Hz" },      { "lowCut", 999.0f, "999 Hz" },      { "lowCut", 1000.0f, "1.0 kHz" },
        { "decay", 9.99f, "9.99 s" },      { "decay", 10.0f, "10.0 s" },        { "decay", 20.0f, "20.0 s" },
        { "decay", 0.2f, "0.20 s" },       { "outputGain", 0.1f, "+0.1 dB" },   { "outputGain", -24.0f, "-24.0 dB" },
        { "outputGain", 3.0f, "+3.0 dB" }, { "outputGain", -6.5f, "-6.5 dB" },  { "outputGain", 12.0f, "+12.0 dB" },
        { "width", 1.5f, "150%" },         { "preDelay", 250.0f, "250 ms" },    { "preDelay", 0.0f, "0 ms" },
        { "type", 0.0f, "Room" },          { "type", 2.0f, "Spring" },          { "smart", 0.0f, "Off" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textFor (c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST_F (ParameterFixture, OutputGainNearZeroNeverShowsASign)
{
    // Arithmetic on the 0.1 dB grid can leave tiny remainders on either side of zero.
    for (float remainder : { 0.0f, 1.0e-6f, -1.0e-6f, 0.04f, -0.04f })
        EXPECT_EQ (param ("outputGain").getText (param ("outputGain").convertTo0to1 (remainder), 0), "0.0 dB") << remainder;
}

// Typed text is trimmed, matched without regard to case for "Off" and units, then clamped to the
// range: "1.2k" is above lowCut's top and lands on 1000 Hz, "25 ms" is below decay's bottom and
// lands on 0.2 s, a bare "30" for decay counts as seconds and clamps to 20 s, and a bare "200" for
// width counts as percent and clamps to 1.5.
TEST_F (ParameterFixture, TypedTextIsParsedClampedAndShown)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "damping", "off", 20000.0f, "Off" },
        { "damping", "  OFF ", 20000.0f, "Off" },
        { "highCut", "Off", 20000.0f, "Off" },
        { "lowCut", "oFf", 20.0f, "Off" },
        { "lowCut", "1.2k", 1000.0f, "1.0 kHz" },
        { "lowCut", "250 Hz", 250.0f, "250 Hz" },
        { "damping", "5k", 5000.0f, "5.0 kHz" },
        { "damping", "5.5 kHz", 5500.0f, "5.5 kHz" },
        { "decay", "800 MS", 0.8f, "0.80 s" },
        { "decay", "800ms", 0.8f, "0.80 s" },
        { "decay", "25 ms", 0.2f, "0.20 s" },
        { "decay", "30", 20.0f, "20.0 s" },
        { "decay", "2.5 s", 2.5f, "2.50 s" },
        { "decay", "5 s", 5.0f, "5.00 s" },
        { "width", "200 %", 1.5f, "150%" },
        { "width", "200", 1.5f, "150%" },
        { "mix", "50%", 0.5f, "50%" },
        { "mix", "50", 0.5f, "50%" },
        { "preDelay", "45 ms", 45.0f, "45 ms" },
        { "outputGain", "-6.5 dB", -6.5f, "-6.5 dB" },
        { "outputGain", "40", 12.0f, "+12.0 dB" },
        { "type", "Spring", 2.0f, "Spring" },
        { "type", "Room", 0.0f, "Room" },
        { "type", "spring", 0.0f, "Room" }, // only the exact name matches; anything else clamps to Room
        { "smart", "Off", 0.0f, "Off" },
        { "smart", "On", 1.0f, "On" },
    };
    for (const auto& c : cases)
    {
        typeInto (c.id, c.typed);
        // The tolerance is relative from 1 up and absolute below it: ±20 Hz for damping at 20000
        // Hz, ±0.001 for mix at 0.5.
        EXPECT_NEAR (realValue (c.id), c.value, 1.0e-3f * std::max (1.0f, std::abs (c.value)))
            << c.id << " typed '" << c.typed << "'";
        EXPECT_EQ (shown (c.id), c.text) << c.id << " typed '" << c.typed << "'";
    }
}

// The real value at the knob's halfway point, which the skew sets: decay spans 0.2–20 s, whose
// linear midpoint would be 10.1 s, but halfway gives about 2.93 s; lowCut's 20–1000 Hz would give
// 510 Hz linearly and gives about 193 Hz.
TEST_F (ParameterFixture, SkewMidpoints)
{
    const std::tuple<const char*, float, float> cases[] = {
        { "decay", 2.93f, 0.01f },
        { "preDelay", 62.5f, 0.1f },
        { "damping", 4359.0f, 2.0f },
        { "lowCut", 193.0f, 1.0f },
    };
    for (const auto& [id, expected, tolerance] : cases)
        EXPECT_NEAR (param (id).convertFrom0to1 (0.5f), expected, tolerance) << id;
}

// Typed values land on the parameter's step: 12.34 becomes 12.3 on pre-delay's 0.1 ms grid, and
// 1.26 becomes 1.3 on output gain's 0.1 dB grid.
TEST_F (ParameterFixture, ValuesSnapToTheirInterval)
{
    typeInto ("preDelay", "12.34");
    EXPECT_NEAR (realValue ("preDelay"), 12.3f, 1.0e-4f);
    typeInto ("outputGain", "1.26");
    EXPECT_NEAR (realValue ("outputGain"), 1.3f, 1.0e-4f);
}

namespace
{
// The README's parameter table, as the parameter table gives it.
juce::String documentedTable()
{
    // Markdown header and separator rows, then one line per row in table order.
    juce::StringArray lines{ "| Parameter | Range | Default |", "|---|---|---|" };
    for (const auto& row : parameterTable)
    {
        juce::String range;
        // A number row shows its two ends joined by an en dash; any other row lists the text of
        // each whole value from start to end, so a row spanning 0 to 2 lists the texts of 0, 1 and
        // 2, comma-separated.
        if (row.kind == ParameterInfo::Kind::number)
            range = row.valueToText (row, row.start) + " – " + row.valueToText (row, row.end);
        else
            for (float v = row.start; v <= row.end; v += 1.0f)
                range += (range.isEmpty() ? "" : ", ") + row.valueToText (row, v);
        // The default column goes through the same valueToText as the range, so it matches the
        // texts the parameters show.
        lines.add ("| " + juce::String (row.name) + " | " + range + " | " + row.valueToText (row, row.defaultValue) + " |");
    }
    return lines.joinIntoString ("\n");
}
} // namespace

// Checks each row on its own, then the table against a default-constructed EngineSettings.
TEST (ParameterTable, RowsAreWhole)
{
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        EXPECT_LT (row.start, row.end);
        EXPECT_GE (row.defaultValue, row.start);
        EXPECT_LE (row.defaultValue, row.end);
        EXPECT_NE (row.tooltip, nullptr);
        const bool number = row.kind == ParameterInfo::Kind::number;
        // A number goes to its own setting and has its knob; the type and the switch have neither.
        EXPECT_EQ (row.setting != nullptr, number);
        EXPECT_EQ (row.caption != nullptr, number);
        // Each number row's setting member must differ from every other row's; the check runs only
        // for number rows, whose setting is non-null.
        for (const auto& other : parameterTable)
            if (&other != &row && number && other.setting == row.setting)
                ADD_FAILURE() << "shares its setting with " << other.id;
        // Where a value reads "Off", typing "Off" gives a value that reads "Off", and the point
        // lies inside the range.
        const bool offBelow = row.offBelow >= row.start, offAbove = row.offAbove <= row.end;
        // An Off point counts only inside the range (offBelow at or above start, offAbove at or
        // below end); exactly one side may have it, and the opposite end must not read "Off".
        if (offBelow || offAbove)
        {
            EXPECT_TRUE (offBelow != offAbove);
            EXPECT_EQ (row.valueToText (row, offBelow ? row.offBelow : row.offAbove), "Off");
            EXPECT_EQ (row.valueToText (row, row.textToValue (row, "Off")), "Off");
            EXPECT_NE (row.valueToText (row, offBelow ? row.end : row.start), "Off");
        }
    }
    // The engine's settings start at the parameters' defaults.
    const EngineSettings defaults;
    for (const auto& row : parameterTable)
        if (row.setting != nullptr)
        {
            // setting is a pointer to a member of EngineSettings, so this reads that member of the
            // default settings and requires it to equal the row's default.
            EXPECT_EQ (defaults.*row.setting, row.defaultValue) << row.id;
        }
}

// The README must hold the generated table verbatim, so any change to a row's name, range, default
// or texts needs the README's table changed too; on failure the message prints the text it should
// hold.
TEST (ParameterTable, TheReadmeShowsTheTable)
{
    const auto readme = juce::File (TESSAL_README).loadFileAsString();
    ASSERT_TRUE (readme.isNotEmpty());
    EXPECT_TRUE (readme.contains (documentedTable())) << "the README's parameter table should read:\n" << documentedTable();
}
