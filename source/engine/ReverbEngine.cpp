#include "engine/ReverbEngine.h"

#include <cmath>

void ReverbEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    clearBlockPeaks();
}

void ReverbEngine::processChunk (float* left, float* right, int numSamples, const Settings&)
{
    // Until the reverb stages arrive the engine passes the dry signal through unchanged.
    for (int i = 0; i < numSamples; ++i)
    {
        peakL = std::max (peakL, std::abs (left[i]));
        peakR = std::max (peakR, std::abs (right[i]));
    }
}
