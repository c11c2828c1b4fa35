// Renders each display of the panel at its design size into PNG files, with sample data, so a
// person can look at them. Usage: tessal-display-shots OUTPUT_DIRECTORY

#include <juce_gui_basics/juce_gui_basics.h>

#include "displays/HarmonicScope.h"
#include "displays/NoteReadout.h"
#include "displays/SmallDisplays.h"
#include "displays/TailView.h"
#include "displays/TypeSelector.h"
#include "plugin/PluginProcessor.h"

namespace
{
// Sizes the component, snapshots it at twice the pixel density and writes it as a PNG. It returns
// false when the file cannot be opened or the PNG cannot be written.
bool save (juce::Component& component, int width, int height, const juce::File& file)
{
    component.setSize (width, height);
    // A scale of 2 gives an image twice the design size, so the type selector comes out at 432 x
    // 368.
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 2.0f);
    // Deleting first matters because FileOutputStream appends to a file that already exists.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return !stream.failedToOpen() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

SmartHarmonicFilter::Snapshot sampleSnapshot()
{
    SmartHarmonicFilter::Snapshot s;
    for (size_t b = 0; b < s.tailDb.size(); ++b)
    {
        // Bands are spaced logarithmically, from 50 Hz at b = 0 to 12 kHz (50 x 240) at b = 127.
        const float hz = 50.0f * std::pow (240.0f, (float) b / 127.0f);
        // The tail falls with frequency and carries a ripple, and cuts of up to 9 dB appear only
        // between 400 Hz and 3 kHz.
        s.tailDb[b] = -30.0f - 18.0f * std::log10 (hz / 200.0f + 1.0f) + 6.0f * std::sin ((float) b * 0.4f);
        s.cutDb[b] = (hz > 400.0f && hz < 3000.0f) ? -9.0f * std::pow (std::sin ((float) b * 0.6f), 2.0f) : 0.0f;
    }
    const float partials[] = { 220.0f, 440.0f, 660.0f, 880.0f, 1100.0f, 1320.0f };
    for (size_t i = 0; i < 6; ++i)
    {
        s.partialHz[i] = partials[i];
        // Partial weights fall as 1, 0.71, 0.56 and so on, because each is 1/(1 + 0.4i).
        s.partialWeight[i] = 1.0f / (1.0f + 0.4f * (float) i);
    }
    s.numPartials = 6;
    s.noteHz = 221.3f;
    s.noteHeld = true;
    s.reductionDb = -4.2f;
    s.smartOn = true;
    s.serial = 1;
    return s;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tessal-display-shots OUTPUT_DIRECTORY\n");
        return 1;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative path is taken from the working directory, and the folder is created if it is
    // missing.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    TessalAudioProcessor processor;
    const auto snapshot = sampleSnapshot();

    // The selector is bound to the processor's type parameter, which is why a processor is made at
    // all.
    TypeSelector selector (*processor.parameters.getParameter (ParameterIDs::type));
    selector.setActiveAlgorithms (3); // ROOM still ringing out after a switch to PLATE
    TailView tail;
    HarmonicScope scope;
    scope.update (snapshot, true);
    NoteReadout readout;
    readout.update (snapshot, true);
    SmartSwitch smartSwitch;
    smartSwitch.setToggleState (true, juce::dontSendNotification);
    smartSwitch.setGlow (0.7f);
    StereoMeter meter;
    meter.setPeaks (0.5f, 0.2f);
    EqResponseView eq;
    eq.update (ReverbEngine::defaults.lowCut, ReverbEngine::defaults.highCut);
    DonateButton donate;

    // Each save is written before "&& ok", so one failure never skips the later saves. The exit
    // code is 1 if any save failed.
    bool ok = save (selector, 216, 184, folder.getChildFile ("type-selector.png"));
    ok = save (tail, 236, 186, folder.getChildFile ("tail-view.png")) && ok;
    ok = save (scope, 404, 234, folder.getChildFile ("harmonic-scope.png")) && ok;
    ok = save (readout, 196, 66, folder.getChildFile ("note-readout.png")) && ok;
    ok = save (smartSwitch, 196, 52, folder.getChildFile ("smart-switch.png")) && ok;
    ok = save (meter, 24, 240, folder.getChildFile ("stereo-meter.png")) && ok;
    ok = save (eq, 176, 96, folder.getChildFile ("eq-response.png")) && ok;
    ok = save (donate, 108, 28, folder.getChildFile ("donate-button.png")) && ok;
    std::printf ("%s\n", folder.getFullPathName().toRawUTF8());
    return ok ? 0 : 1;
}
