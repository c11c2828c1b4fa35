/*
 * Keeps the user's preset files in a per-user folder and turns preset files and factory records
 * into parameter changes. Reading runs from parsePresetFile, which opens only regular files of at
 * most 64 KB, to readPresetXml, which keeps only known IDs with finite values, to a FactoryPreset
 * that applyPreset spreads over all parameters. Saving runs the other way, from every ranged
 * parameter's real value to XML written through writePresetFile. Listing, finding and loading
 * rescan the folder and parse every file on each call, so a damaged file never appears by name.
 */
#include "presets/PresetManager.h"

#include "session/XmlReading.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#endif

namespace
{
const juce::String presetExtension = ".tspreset";
const juce::String presetRootTag = "TessalPreset";
// Written into every file: the version of TESSAL that wrote it.
const juce::String presetFormatVersion = JucePlugin_VersionString;

// A preset file is about 1 KB; anything far larger is not one, and is never read whole.
constexpr juce::int64 maxPresetFileBytes = 64 * 1024;

// Only a regular file is ever opened: opening a named pipe for reading would wait for a writer.
bool isRegularFile (const juce::File& file)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info
    {
    };
    // stat follows symbolic links, so a link to a regular file passes while a pipe, device or
    // directory fails.
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#else
    return file.existsAsFile();
#endif
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    if (!isRegularFile (file))
        return {};
    const auto size = file.getSize();
    // getSize gives 0 for a missing or empty file, so both stop here; the upper check runs before
    // any byte is loaded, so a 70,000-byte file fails against the 65,536 limit.
    if (size <= 0 || size > maxPresetFileBytes)
        return {};
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return {};
    return parseXmlBytes (bytes.getData(), bytes.getSize());
}

// Written beside the target and swapped in only when all of it reached the disk: a disk that
// fills up cuts a write short without an error, so the written size is checked too.
bool writePresetFile (const juce::XmlElement& xml, const juce::File& target)
{
    const auto text = xml.toString();
    const auto bytes = text.getNumBytesAsUTF8();
    // The temporary file lies beside the target; if any step below fails, it is destroyed without
    // the swap and the target keeps its old contents.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk() || !out.write (text.toRawUTF8(), bytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // The stream's scope has closed by now, so the size on disk is final: 1,024 bytes of text that
    // reached the disk as 900 refuse the swap.
    return temporary.getFile().getSize() == (juce::int64) bytes && temporary.overwriteTargetFileWithTemporary();
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& state)
    : parameters (state), factoryPresets (makeFactoryPresets())
{
}

void PresetManager::applyPreset (const FactoryPreset& preset)
{
    // Every entry starts at its parameter's default in 0..1 form, so a parameter the preset does
    // not name ends at its default, not at its current value.
    ParameterSnapshot values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameters.getParameter (ParameterIDs::all[i])->getDefaultValue();
    for (const auto& [id, value] : preset.values)
        if (const auto i = ParameterIDs::indexOf (id.toRawUTF8()); i < values.size())
            values[i] = parameters.getParameter (id)->convertTo0to1 (value);
    std::array<bool, ParameterIDs::all.size()> keep{};
    // Only Dry/Wet and Output Gain can be kept, and only while the mix lock is on; every other
    // flag stays false.
    keep[ParameterIDs::indexOf (ParameterIDs::mix)] = keep[ParameterIDs::indexOf (ParameterIDs::outputGain)] = isMixLocked();
    applySnapshot (parameters, values, keep);
}

juce::File PresetManager::getUserPresetsDirectory() const
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Application Support")
                            .getChildFile ("Corvane Audio")
                            .getChildFile ("TESSAL")
                            .getChildFile ("UserPresets");
    folder.createDirectory();
    return folder;
}

// The scan is flat, matches only the preset extension, and lists a file only if it reads as a
// preset; natural order puts "Take 2" before "Take 10".
std::vector<juce::File> PresetManager::getUserPresetFiles() const
{
    std::vector<juce::File> files;
    FactoryPreset preset;
    for (const auto& entry :
         juce::RangedDirectoryIterator (getUserPresetsDirectory(), false, "*" + presetExtension, juce::File::findFiles))
        if (readPresetFile (entry.getFile(), preset))
            files.push_back (entry.getFile());
    std::sort (files.begin(),
               files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension()) < 0; });
    return files;
}

std::vector<juce::String> PresetManager::getUserPresetNames() const
{
    std::vector<juce::String> names;
    for (const auto& file : getUserPresetFiles())
        names.push_back (file.getFileNameWithoutExtension());
    return names;
}

juce::File PresetManager::findUserPreset (const juce::String& name) const
{
    // The listed file of exactly that name: a file copied in from elsewhere keeps its own name,
    // which the legal-file-name rule might have made into another file's.
    for (const auto& file : getUserPresetFiles())
        if (file.getFileNameWithoutExtension() == name)
            return file;
    return {};
}

bool PresetManager::readPresetXml (const juce::XmlElement& xml, FactoryPreset& preset) const
{
    // The root tag and the P tags compare without regard to case; children with other tags are
    // skipped without failing the file.
    if (!xml.getTagName().equalsIgnoreCase (presetRootTag))
        return false;
    preset.name = xml.getStringAttribute ("name");
    // Cleared because one preset object may be reused across many files, as getUserPresetFiles
    // does.
    preset.values.clear();
    for (auto* child : xml.getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase ("P"))
            continue;
        const auto id = child->getStringAttribute ("id");
        const auto value = readNumberAttribute (*child, "v");
        // An unknown ID or a non-finite value drops only that entry; the file fails only when no
        // entry is left.
        if (parameters.getParameter (id) != nullptr && std::isfinite (value))
            preset.values[id] = static_cast<float> (value);
    }
    return !preset.values.empty();
}

juce::File PresetManager::getUserPresetFile (const juce::String& name) const
{
    const auto fileName = juce::File::createLegalFileName (name).trim();
    if (fileName.isEmpty())
        return {}; // nothing of the name can stand in a file name
    return getUserPresetsDirectory().getChildFile (fileName + presetExtension);
}

bool PresetManager::saveUserPreset (const juce::String& name) const
{
    juce::XmlElement root (presetRootTag);
    root.setAttribute ("name", name);
    root.setAttribute ("version", presetFormatVersion);
    // Every ranged parameter of the processor is written, not only those in ParameterIDs::all,
    // each as its real value.
    for (auto* p : parameters.processor.getParameters())
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            auto* child = root.createNewChildElement ("P");
            child->setAttribute ("id", parameter->getParameterID());
            child->setAttribute ("v", static_cast<double> (parameter->convertFrom0to1 (parameter->getValue())));
        }
    const auto target = getUserPresetFile (name);
    return target != juce::File() && writePresetFile (root, target);
}

bool PresetManager::readPresetFile (const juce::File& file, FactoryPreset& preset) const
{
    const auto xml = parsePresetFile (file);
    return xml != nullptr && readPresetXml (*xml, preset);
}

bool PresetManager::loadUserPreset (const juce::String& name)
{
    FactoryPreset preset;
    // An unlisted name gives no file, which readPresetFile refuses, so nothing is applied.
    if (!readPresetFile (findUserPreset (name), preset))
        return false;
    applyPreset (preset);
    return true;
}

bool PresetManager::importPresetFile (const juce::File& file, juce::String& userBankName)
{
    const auto xml = parsePresetFile (file);
    FactoryPreset preset;
    if (xml == nullptr || !readPresetXml (*xml, preset))
        return false;

    userBankName = file.getFileNameWithoutExtension();
    const auto target = getImportTarget (file);
    // Paths compare without regard to case, so a file already in the user folder is not rewritten
    // over itself; any other file of that name there is replaced.
    if (!target.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
    {
        // The copy keeps everything the file held, even what this version does not read.
        xml->setAttribute ("name", userBankName);
        writePresetFile (*xml, target);
    }
    // The preset is applied whether or not the copy was written.
    applyPreset (preset);
    return true;
}

juce::File PresetManager::getImportTarget (const juce::File& file) const
{
    return getUserPresetsDirectory().getChildFile (file.getFileName());
}

void PresetManager::deleteUserPreset (const juce::String& name) const
{
    if (const auto file = findUserPreset (name); file != juce::File())
        file.deleteFile();
}
