/*
 * Shared setup for the command-line tools. runTool wraps a tool body, handles the help and version
 * flags, and turns a thrown ToolFailure into exit code 1. applyPresetByName resolves a name to a
 * preset file, a factory preset or a user preset, tried in that order. applyParameterText finds a
 * parameter by ID or display name and checks the text before passing it to the parameter's own
 * text reading. The helpers in the anonymous namespace do the lookups, the checks and the
 * near-miss suggestions.
 */
#include "ToolSettings.h"

#include <algorithm>

namespace
{
// Whether the parameter's own text reading can make sense of the (trimmed) text: the reading
// itself takes the leading number of anything, so text without one would silently become 0.
bool readableText (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return choice->choices.contains (text, true);
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return juce::StringArray{ "on", "off", "true", "false", "yes", "no", "1", "0" }.contains (text.toLowerCase());

    const auto id = parameter.getParameterID();
    // Only these three IDs also accept the word "off", in any letter case.
    if (text.equalsIgnoreCase ("off") && (id == "damping" || id == "lowCut" || id == "highCut"))
        return true;
    // Any run of leading signs is skipped, and then a digit, or a point followed by a digit, must
    // come next. So "-0.5" and ".5" pass, while "." and "abc" fail.
    const auto unsigned_ = text.trimCharactersAtStart ("+-");
    return juce::CharacterFunctions::isDigit (unsigned_[0])
           || (unsigned_[0] == '.' && juce::CharacterFunctions::isDigit (unsigned_[1]));
}

// The text as the parameter spells it: a choice in its own letter case.
juce::String canonicalText (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return choice->choices[choice->choices.indexOf (text, true)];
    return text;
}

// The parameter a name stands for: its ID or its display name, in any letter case.
juce::RangedAudioParameter* findParameter (TessalAudioProcessor& processor, const juce::String& name)
{
    // Only the IDs in ParameterIDs::all are searched, and the first whose ID or display name
    // matches is returned.
    for (const auto* id : ParameterIDs::all)
    {
        auto* parameter = processor.parameters.getParameter (id);
        if (parameter != nullptr && (name.equalsIgnoreCase (id) || name.equalsIgnoreCase (parameter->getName (100))))
            return parameter;
    }
    return nullptr;
}

// Edit distance, for suggesting the preset a mistyped name probably meant.
int distance (const juce::String& a, const juce::String& b)
{
    // Levenshtein distance kept in one row. row[j] holds the distance from the first i letters of
    // a to the first j letters of b, and diagonal keeps the previous row's value at j-1 before it
    // is overwritten. Letters compare without case, so "Hall" to "hale" is 1.
    std::vector<int> row ((size_t) b.length() + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = (int) j;
    for (int i = 1; i <= a.length(); ++i)
    {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.length(); ++j)
        {
            const int above = row[(size_t) j];
            const bool same =
                juce::CharacterFunctions::toLowerCase (a[i - 1]) == juce::CharacterFunctions::toLowerCase (b[j - 1]);
            row[(size_t) j] = std::min ({ above + 1, row[(size_t) j - 1] + 1, diagonal + (same ? 0 : 1) });
            diagonal = above;
        }
    }
    return row.back();
}

// An editor opened afterwards shows the preset in its bar, as if it had been chosen there.
void showInPresetBar (TessalAudioProcessor& processor, const juce::String& bank, const juce::String& name)
{
    const auto banks = getPresetBanks();
    // A bank missing from getPresetBanks gives an index equal to the number of banks.
    processor.presets.setCurrentPreset ((int) (std::find (banks.begin(), banks.end(), bank) - banks.begin()), name);
}
} // namespace

void applyPresetByName (TessalAudioProcessor& processor, const juce::String& name)
{
    // A name that ends in the preset extension or contains a slash is read as a path from the
    // working directory, and a file that cannot be read as a preset throws.
    if (name.endsWithIgnoreCase (".tspreset") || name.containsChar ('/'))
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        FactoryPreset preset;
        if (!processor.presets.readPresetFile (file, preset))
            throw ToolFailure{ "'" + file.getFullPathName() + "' is not a TESSAL preset" };
        processor.presets.applyPreset (preset);
        return;
    }
    // Factory names compare with case, and a factory preset wins over a user preset of the same
    // name.
    for (const auto& preset : processor.presets.getFactoryPresets())
        if (preset.name == name)
        {
            processor.presets.applyPreset (preset);
            showInPresetBar (processor, preset.category, name);
            return;
        }
    if (processor.presets.loadUserPreset (name))
    {
        showInPresetBar (processor, "User", name);
        return;
    }

    // When nothing matches, the known names are ranked by edit distance to the typed name.
    // stable_sort keeps factory order among ties, and only the three nearest go into the message.
    juce::StringArray known;
    for (const auto& preset : processor.presets.getFactoryPresets())
        known.add (preset.name);
    for (const auto& user : processor.presets.getUserPresetNames())
        known.add (user);
    std::stable_sort (known.begin(),
                      known.end(),
                      [&] (const juce::String& a, const juce::String& b) { return distance (name, a) < distance (name, b); });
    known.removeRange (3, known.size());
    throw ToolFailure{ "no preset called '" + name + "'; closest: \"" + known.joinIntoString ("\", \"") + "\"" };
}

void applyParameterText (TessalAudioProcessor& processor, const juce::String& name, const juce::String& text)
{
    // The name and the text are both trimmed before lookup and checking, so spaces around either
    // never matter.
    auto* parameter = findParameter (processor, name.trim());
    if (parameter == nullptr)
        throw ToolFailure{ "unknown parameter '" + name.trim() + "' (see --list-params)" };
    const auto trimmed = text.trim();
    if (!readableText (*parameter, trimmed))
        throw ToolFailure{ "'" + trimmed + "' is not a value for " + parameter->getParameterID() };
    // The parameter stores the normalised value that its own text reading gives for the canonical
    // text, so a choice typed in another letter case still maps to its index.
    parameter->setValueNotifyingHost (parameter->getValueForText (canonicalText (*parameter, trimmed)));
}

int runTool (
    int argc, char** argv, const char* toolName, const char* usage, const std::function<int (const juce::StringArray&)>& body)
{
    // The initialiser stays alive until runTool returns, so the whole body runs with JUCE set up.
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    // Help and version are looked for anywhere among the arguments before the body runs, so they
    // take effect even beside invalid arguments.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::printf ("%s", usage);
        return 0;
    }
    if (args.contains ("--version"))
    {
        std::printf ("%s %s\n", toolName, JucePlugin_VersionString);
        return 0;
    }
    try
    {
        // Only ToolFailure is caught here, so any other exception passes out of runTool.
        return body (args);
    }
    catch (const ToolFailure& failure)
    {
        std::fprintf (stderr, "%s: %s\n", toolName, failure.message.toRawUTF8());
        if (failure.showUsage)
            std::fprintf (stderr, "%s", usage);
        return 1;
    }
}
