/*
 * Unit tests for TessalAudioProcessor that drive it directly, with no host, checking its identity
 * answers, accepted bus layouts, tail length, block chunking, metering and reset behaviour. Two
 * helpers in an anonymous namespace support them: one builds a one-in, one-out BusesLayout, and
 * one sets a parameter from its real-world value through the processor's parameter tree. Every
 * test builds its own processor, so no state carries between tests, and tests that process audio
 * call prepareToPlay before the first processBlock.
 */
#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one input bus and one output bus, the shape every layout checked
// here has except the no-input case built by hand below.
juce::AudioProcessor::BusesLayout layoutOf (Set in, Set out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Takes the parameter in its own units (milliseconds for preDelay, 2.0 for the third type choice)
// and normalises it with convertTo0to1, because setValueNotifyingHost expects 0..1; the id must
// name an existing parameter.
void setParam (TessalAudioProcessor& p, const char* id, float realValue)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (realValue));
}
} // namespace

TEST (Processor, IdentityAndHostAnswers)
{
    TessalAudioProcessor p;
    EXPECT_EQ (p.getName(), "TESSAL");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_DOUBLE_EQ (p.engine.getSampleRate(), 44100.0); // usable before the host prepares it
}

TEST (Processor, OneUnnamedProgram)
{
    TessalAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 1);
    // There is one program, so an out-of-range index leaves the current program at 0.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // Renaming is ignored: every index, valid or not, still yields an empty name.
    p.changeProgramName (0, "Renamed");
    for (int i : { -1, 0, 1, 7 })
        EXPECT_TRUE (p.getProgramName (i).isEmpty()) << i;
}

TEST (Processor, StereoOutFromAStereoOrAMonoInput)
{
    TessalAudioProcessor p;
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));

    // Each pair is an input-to-output layout that must be refused: mono output, a disabled bus, or
    // surround and quad channel sets.
    const std::pair<Set, Set> refused[] = {
        { Set::stereo(), Set::mono() },
        { Set::mono(), Set::mono() },
        { Set::disabled(), Set::stereo() },
        { Set::stereo(), Set::disabled() },
        { Set::create5point1(), Set::create5point1() },
        { Set::stereo(), Set::create5point1() },
        { Set::quadraphonic(), Set::stereo() },
    };
    for (const auto& [in, out] : refused)
        EXPECT_FALSE (p.checkBusesLayoutSupported (layoutOf (in, out))) << in.getDescription() << " -> " << out.getDescription();

    // A layout with no input bus at all is refused too, which is distinct from a disabled input
    // bus.
    juce::AudioProcessor::BusesLayout noInput;
    noInput.outputBuses.add (Set::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (noInput));
}

// A mono track's signal is heard as the same signal on both sides of a stereo input, to the last
// bit, whatever the host left in the second channel (SMART, on by default, and the meters see it
// so too).
TEST (Processor, AMonoInputIsACentredStereoInput)
{
    // The mono processor runs one input into two outputs, and the stereo one keeps its default
    // two-in, two-out layout as the reference.
    TessalAudioProcessor mono, stereo;
    ASSERT_TRUE (mono.setBusesLayout (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_EQ (mono.getTotalNumInputChannels(), 1);
    EXPECT_EQ (mono.getTotalNumOutputChannels(), 2);
    for (auto* p : { &mono, &stereo })
    {
        setParam (*p, "type", 2.0f); // SPRING: its input is not a plain sum of the two sides
        p->prepareToPlay (48000.0, 480);
    }

    juce::Random random (11);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> monoBlock (2, 480), stereoBlock (2, 480);
    for (int block = 0; block < 100; ++block)
    {
        for (int i = 0; i < 480; ++i)
        {
            // The first 50 blocks carry a half-amplitude sine, 0.05 rad per sample (about 382 Hz
            // at 48 kHz), with the phase continuous across blocks; the last 50 are silent, so the
            // tail is compared on its own.
            const float x = block < 50 ? std::sin (0.05f * static_cast<float> (block * 480 + i)) * 0.5f : 0.0f;
            monoBlock.setSample (0, i, x);
            monoBlock.setSample (1, i, random.nextFloat() * 2.0f - 1.0f); // what a host may leave there
            stereoBlock.setSample (0, i, x);
            // The stereo reference carries x in both channels, the centred signal the mono input
            // must reproduce.
            stereoBlock.setSample (1, i, x);
        }
        mono.processBlock (monoBlock, midi);
        stereo.processBlock (stereoBlock, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
                ASSERT_EQ (monoBlock.getSample (ch, i), stereoBlock.getSample (ch, i)) << "block " << block << " channel " << ch;
        // The right-channel meter must match as well, so the mono path feeds the meters the
        // duplicated signal, not the host's second channel.
        ASSERT_EQ (mono.outputPeakR.load(), stereo.outputPeakR.load());
    }
    EXPECT_GT (stereoBlock.getMagnitude (0, 480), 1.0e-3f); // the tail was still ringing
}

TEST (Processor, TailLengthFollowsDecayAndPreDelayAndHasNoEndFrozen)
{
    TessalAudioProcessor p;
    // The default settings give a tail of 3.09 s.
    EXPECT_NEAR (p.getTailLengthSeconds(), 3.09, 1.0e-6);
    setParam (p, "decay", 20.0f);
    setParam (p, "preDelay", 250.0f);
    // With a 20 s decay and a 250 ms pre-delay the tail reaches 26.45 s, more than the 20.25 s the
    // two add up to.
    EXPECT_NEAR (p.getTailLengthSeconds(), 26.45, 1.0e-5);
    setParam (p, "freeze", 1.0f);
    // Freeze makes the tail unbounded, reported as infinity rather than a large finite value.
    EXPECT_EQ (p.getTailLengthSeconds(), std::numeric_limits<double>::infinity());
}

TEST (Processor, BlocksAreSplitIntoChunksOfAtMost256)
{
    std::vector<std::pair<int, int>> chunks;
    // A 1000-sample block gives three full chunks of 256 and a 232-sample remainder (1000 - 768),
    // with contiguous offsets.
    ReverbEngine::forEachChunk (1000, [&] (int offset, int length) { chunks.emplace_back (offset, length); });
    const std::vector<std::pair<int, int>> expected{ { 0, 256 }, { 256, 256 }, { 512, 256 }, { 768, 232 } };
    EXPECT_EQ (chunks, expected);

    chunks.clear();
    // Zero samples produces no callback, not an empty chunk.
    ReverbEngine::forEachChunk (0, [&] (int offset, int length) { chunks.emplace_back (offset, length); });
    EXPECT_TRUE (chunks.empty());
}

TEST (Processor, MonoAndEmptyBuffersAreLeftUntouched)
{
    TessalAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    // A single-channel buffer must come back unchanged at 0.5.
    juce::AudioBuffer<float> mono (1, 64);
    for (int i = 0; i < 64; ++i)
        mono.setSample (0, i, 0.5f);
    p.processBlock (mono, midi);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (mono.getSample (0, i), 0.5f);

    // A zero-length stereo buffer must be handled without touching anything.
    juce::AudioBuffer<float> empty (2, 0);
    p.processBlock (empty, midi);

    // Neither call may move the meters, so both buffers are passed over before any metering.
    EXPECT_EQ (p.outputPeakL.load(), 0.0f);
    EXPECT_EQ (p.outputPeakR.load(), 0.0f);
    EXPECT_EQ (p.wetPeak.load(), 0.0f);
}

TEST (Processor, ExtraChannelsAreLeftUntouchedAndMetersHoldPeaks)
{
    TessalAudioProcessor p;
    setParam (p, "mix", 0.0f); // dry only, so the meters see exactly the input
    p.prepareToPlay (48000.0, 1000);
    juce::MidiBuffer midi;

    // A third channel, beyond the stereo pair, carries a 0.25 sample that must survive processing.
    juce::AudioBuffer<float> buffer (3, 1000);
    buffer.clear();
    buffer.setSample (0, 700, 0.8f);
    buffer.setSample (1, 10, -0.4f);
    buffer.setSample (2, 5, 0.25f);
    p.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (2, 5), 0.25f);
    // The 0.999 factor leaves a small margin below the input peaks of 0.8 and 0.4.
    EXPECT_GE (p.outputPeakL.load(), 0.8f * 0.999f);
    EXPECT_GE (p.outputPeakR.load(), 0.4f * 0.999f);

    // With silence the held peaks fall by 0.92 per block.
    const float heldL = p.outputPeakL.load();
    buffer.clear();
    p.processBlock (buffer, midi);
    // After one silent block an 0.8 hold falls to about 0.736.
    EXPECT_NEAR (p.outputPeakL.load(), heldL * 0.92f, 1.0e-6f);
    // blockCount counts every processed block, and lastBlockSize records the length of the latest
    // one.
    EXPECT_EQ (p.blockCount.load(), 2u);
    EXPECT_EQ (p.lastBlockSize.load(), 1000);

    // An editor that let its meters rest while the host stood still: the holds start afresh.
    p.meterRestRequested = true;
    // With the flag set, this block zeroes both holds, clears the flag and still counts as a
    // block, bringing the total to 3.
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.outputPeakL.load(), 0.0f);
    EXPECT_EQ (p.outputPeakR.load(), 0.0f);
    EXPECT_FALSE (p.meterRestRequested.load());
    EXPECT_EQ (p.blockCount.load(), 3u);
}

// A host's reset (JUCE calls it when a host stops processing, among others) clears the tail on
// the next block, as the editor's Clear button does; a second processor that was not reset still
// rings.
TEST (Processor, HostResetClearsTheTail)
{
    // Both processors get 20 blocks of noise and then 20 of silence before the comparison.
    TessalAudioProcessor reset, kept;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);
    const auto runBlock = [&] (TessalAudioProcessor& p, bool noise)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, noise ? random.nextFloat() - 0.5f : 0.0f);
        p.processBlock (buffer, midi);
        // Returns the peak of the left channel after processing, the measure of what is still
        // ringing.
        return buffer.getMagnitude (0, buffer.getNumSamples());
    };
    for (auto* p : { &reset, &kept })
    {
        p->prepareToPlay (48000.0, 512);
        for (int block = 0; block < 40; ++block)
            runBlock (*p, block < 20);
    }
    reset.reset();
    runBlock (reset, false); // the 5 ms fade
    // Once the fade block has passed, the output is exactly zero, not merely small.
    EXPECT_EQ (runBlock (reset, false), 0.0f);
    // The processor that was not reset still rings above 1e-3 at the same point.
    EXPECT_GT (runBlock (kept, false), 1.0e-3f);
}

TEST (Processor, CreatesAnEditor)
{
    TessalAudioProcessor p;
    // The unique_ptr is declared after the processor, so the editor is destroyed first, as JUCE
    // requires of an editor and its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_GT (editor->getWidth(), 0);
}
