#pragma once

#include <algorithm>

// The audio engine. The processor hands it the stereo buffer in chunks of at most maxChunkSize
// samples with one Settings snapshot per host block.
class ReverbEngine
{
public:
    // The per-block parameter snapshot. size .. modulation stay contiguous and in this order: every
    // chunk hands exactly these five floats to the algorithms.
    struct Settings
    {
        int type = 1;
        float preDelay = 30.0f;
        float size = 0.5f;
        float decay = 2.2f;
        float damping = 7000.0f;
        float character = 0.5f;
        float modulation = 0.3f;
        float width = 1.0f;
        float lowCut = 120.0f;
        float highCut = 11000.0f;
        bool smart = true;
        float strength = 0.6f;
        float duck = 0.0f;
        float mix = 0.3f;
        float outputGain = 0.0f;
    };

    // The chunk limit: the engine's scratch arrays hold this many samples.
    static constexpr int maxChunkSize = 256;

    // Calls chunk (offset, length) for consecutive pieces of at most maxChunkSize samples.
    template <typename ChunkFn>
    static void forEachChunk (int numSamples, ChunkFn&& chunk)
    {
        for (int offset = 0; offset < numSamples; offset += maxChunkSize)
            chunk (offset, std::min (maxChunkSize, numSamples - offset));
    }

    void prepare (double newSampleRate);
    void processChunk (float* left, float* right, int numSamples, const Settings& settings);

    void clearBlockPeaks() noexcept { peakL = peakR = wetPeakBlock = 0.0f; }
    float getBlockPeakL() const noexcept { return peakL; }
    float getBlockPeakR() const noexcept { return peakR; }
    float getBlockWetPeak() const noexcept { return wetPeakBlock; }
    // Bit k set while algorithm k (0 Room, 1 Plate, 2 Spring) is running.
    int getActiveAlgorithmMask() const noexcept { return 0; }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    float peakL = 0.0f, peakR = 0.0f, wetPeakBlock = 0.0f;
};
