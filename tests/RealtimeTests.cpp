/*
 * Real-time tests that wrap audio work in AllocationCounter scopes and require zero heap
 * allocations from the three reverb algorithms, the SMART filter and the whole processor while
 * they process, change parameters and reset. Each scope opens only after preparation and signal
 * generation, so allocations made there are not counted. A soak then runs every combination of
 * sample rate and block size with random parameter and preset changes, checking that the output
 * stays finite and bounded.
 */
#include <gtest/gtest.h>

#include <array>

#include "AlgorithmTestHelpers.h"
#include "AllocationCounter.h"
#include "engine/plate/PlateReverb.h"
#include "engine/room/RoomReverb.h"
#include "engine/smart/SmartHarmonicFilter.h"
#include "engine/spring/SpringReverb.h"
#include "plugin/PluginProcessor.h"

// Checks that the counter sees allocations at all, at least two here: the vector object and its
// 100-float storage.
TEST (Realtime, TheCounterSeesAllocations)
{
    AllocationCounter::Scope scope;
    auto* p = new std::vector<float> (100);
    delete p;
    EXPECT_GE (scope.allocations(), 2);
}

// An empty fixture, so TYPED_TEST_SUITE runs each typed test once for each of the three
// algorithms.
template <typename Algorithm>
struct AlgorithmAllocations : testing::Test
{
};
using Algorithms = testing::Types<RoomReverb, PlateReverb, SpringReverb>;
TYPED_TEST_SUITE (AlgorithmAllocations, Algorithms);

TYPED_TEST (AlgorithmAllocations, ProcessingAndParameterChangesNeverAllocate)
{
    const auto input = StereoSignal::noise (48000, 1, 0.5f);
    StereoSignal output (input.size());
    for (double fs : { 44100.0, 96000.0 })
    {
        // A fresh algorithm is built and prepared for each rate before the scope opens.
        TypeParam algorithm;
        algorithm.prepare (fs);
        typename TypeParam::Params p;
        AllocationCounter::Scope scope;
        // Walks 256-sample blocks and stops before a partial one, giving 187 blocks from 48000
        // samples.
        for (size_t offset = 0, block = 0; offset + 256 <= input.size(); offset += 256, ++block)
        {
            // Cycle periods of 7, 5, 3 and 4 make the parameter combinations vary from block to
            // block; size steps through 0..1 in sixths and decay through 0.5..4.5.
            p.size = (float) (block % 7) / 6.0f;
            p.decay = 0.5f + (float) (block % 5);
            p.damping = block % 3 == 0 ? 20000.0f : 3000.0f;
            p.modulation = (float) (block % 4) / 3.0f;
            // The second argument is true only on blocks 0, 50, 100 and 150.
            algorithm.setParams (p, block % 50 == 0);
            // Resets fall on blocks 59, 119 and 179, inside the counted scope.
            if (block % 60 == 59)
                algorithm.reset();
            algorithm.process (input.left.data() + offset,
                               input.right.data() + offset,
                               output.left.data() + offset,
                               output.right.data() + offset,
                               256);
        }
        EXPECT_EQ (scope.allocations(), 0) << fs;
    }
}

TEST (Realtime, SmartFramesNeverAllocate)
{
    for (double fs : { 44100.0, 96000.0 })
    {
        SmartHarmonicFilter smart;
        smart.prepare (fs);
        // The wet input is noise and the dry input a 330 Hz sine, both one second long at the rate
        // under test.
        const auto wet = StereoSignal::noise ((size_t) fs, 2, 0.3f);
        const auto dry = StereoSignal::sine ((size_t) fs, 330.0, fs, 0.3f);
        AllocationCounter::Scope scope;
        std::array<float, 256> l, r;
        for (size_t i = 0; i + l.size() <= wet.size(); i += l.size())
        {
            // The switch is on for the first half of the signal and off for the second.
            smart.setSwitch (i < wet.size() / 2, 0.8f);
            smart.processBlock (&wet.left[i], &wet.right[i], &dry.left[i], &dry.right[i], l.data(), r.data(), (int) l.size());
        }
        // The reset is also inside the scope, so it must not allocate either.
        smart.reset();
        EXPECT_EQ (scope.allocations(), 0) << fs;
        // A published serial above 50 shows the filter actually produced work, so the zero count
        // does not come from doing nothing.
        EXPECT_GT (smart.getPublished().copy().serial, 50) << fs;
    }
}

TEST (Realtime, ProcessBlockNeverAllocates)
{
    for (double fs : { 44100.0, 96000.0 })
    {
        TessalAudioProcessor processor;
        processor.prepareToPlay (fs, 512);
        const auto set = [&] (const char* id, float value)
        {
            auto* p = processor.parameters.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        };

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (7);
        long allocations = 0;
        for (int block = 0; block < 400; ++block)
        {
            // Parameter changes arrive between blocks, as the host delivers them.
            set ("type", (float) ((block / 40) % 3));
            set ("smart", (block / 25) % 2 == 0 ? 1.0f : 0.0f);
            set ("preDelay", (block / 30) % 2 == 0 ? 10.0f : 200.0f);
            set ("lowCut", (block / 35) % 2 == 0 ? 20.0f : 300.0f);
            set ("highCut", (block / 45) % 2 == 0 ? 20000.0f : 4000.0f);
            set ("duck", (block / 50) % 2 == 0 ? 0.0f : 0.7f);
            set ("size", random.nextFloat());
            // The reset falls on blocks 20, 90, 160 and so on, within the noise stretch of each
            // 100 blocks.
            if (block % 70 == 20)
                processor.reset(); // the host's reset, or the editor's Clear: the tail fades and clears
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, block % 100 < 60 ? random.nextFloat() - 0.5f : 0.0f);

            // Only processBlock is counted; the parameter changes above fall outside the scope.
            AllocationCounter::Scope scope;
            processor.processBlock (buffer, midi);
            allocations += scope.allocations();
        }
        EXPECT_EQ (allocations, 0) << fs;
        // A non-zero meter shows processing really ran.
        EXPECT_GT (processor.outputPeakL.load(), 0.0f) << fs;
    }
}

// Soak: every rate and host block size, parameters and presets changing at random every block,
// noise and tones in. Bounded and seeded; TESSAL_SOAK_SECONDS lengthens each run.
TEST (Realtime, SoakAcrossRatesAndBlockSizes)
{
    // Each run lasts 0.25 s of audio unless the variable sets another length.
    const double seconds = juce::SystemStats::getEnvironmentVariable ("TESSAL_SOAK_SECONDS", "0.25").getDoubleValue();
    // A fixed seed makes every run repeat the same parameter and signal sequence.
    juce::Random random (20261212);
    long allocations = 0;
    double audioSeconds = 0.0;
    float overallLargest = 0.0f;
    // Five rates times six block sizes gives the 30 runs named in the report.
    for (double fs : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int blockSize : { 1, 17, 64, 512, 4096, 8192 })
        {
            TessalAudioProcessor processor;
            processor.prepareToPlay (fs, blockSize);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto parameters = processor.getParameters();
            // At least one block is run: 0.25 s at 22050 Hz in blocks of 8192 gives 0.67, which
            // rounds up to 1.
            const int blocks = std::max (1, (int) (seconds * fs / blockSize));
            double phase = 0.0;
            float largest = 0.0f;
            bool finite = true;
            for (int block = 0; block < blocks; ++block)
            {
                // Now and then a preset, otherwise a few parameters anywhere in their range.
                if (random.nextInt (50) == 0)
                    processor.presets.applyPreset (
                        processor.presets
                            .getFactoryPresets()[(size_t) random.nextInt ((int) processor.presets.getFactoryPresets().size())]);
                else
                    for (int change = 0; change < 3; ++change)
                        parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());

                // Input alternates every 8 blocks between a tone and noise.
                const bool tone = (block / 8) % 2 == 0;
                for (int i = 0; i < blockSize; ++i)
                {
                    // The phase carries across blocks, keeping the 330 Hz tone continuous at every
                    // block size.
                    phase += 2.0 * juce::MathConstants<double>::pi * 330.0 / fs;
                    const float x = tone ? 0.5f * (float) std::sin (phase) : random.nextFloat() * 2.0f - 1.0f;
                    buffer.setSample (0, i, x);
                    // The tone is identical in both channels, while noise is drawn independently
                    // for each.
                    buffer.setSample (1, i, tone ? x : random.nextFloat() * 2.0f - 1.0f);
                }

                AllocationCounter::Scope scope;
                processor.processBlock (buffer, midi);
                allocations += scope.allocations();

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const float y = buffer.getSample (ch, i);
                        finite = finite && std::isfinite (y);
                        largest = std::max (largest, std::abs (y));
                    }
            }
            EXPECT_TRUE (finite) << fs << " Hz, blocks of " << blockSize;
            // 64 is a loose bound that catches runaway feedback, not a level check.
            EXPECT_LT (largest, 64.0f) << fs << " Hz, blocks of " << blockSize;
            audioSeconds += blocks * blockSize / fs;
            overallLargest = std::max (overallLargest, largest);
        }
    EXPECT_EQ (allocations, 0);
    // The long run's report.
    std::printf ("soak: %.1f s of stereo audio in 30 runs, largest output %.2f, %ld allocations\n",
                 audioSeconds,
                 (double) overallLargest,
                 allocations);
}
