/*
 * Follows the meter levels the processor publishes. When blocks stop arriving, the levels fall on
 * their own instead of freezing. update calls follow first, then decides whether the display is
 * resting.
 */
#include "editor/LiveLevels.h"

#include <algorithm>
#include <cmath>

#include "engine/ReverbEngine.h"
#include "plugin/PluginProcessor.h"

bool LiveLevels::update (const Published& published, int selectedType, double nowMs)
{
    const bool startedFalling = follow (published, selectedType, nowMs);
    const double blockMs =
        published.blockSize > 0 && published.sampleRate > 0.0 ? 1000.0 * published.blockSize / published.sampleRate : 0.0;
    // A stall means no new block for stallMilliseconds or for two blocks, whichever is longer. At
    // 512 samples and 48 kHz, two blocks are 21.3 ms.
    const bool stalled = nowMs - lastBlockMs >= std::max (stallMilliseconds, 2.0 * blockMs);
    const int selectedLamp = 1 << std::clamp (selectedType, 0, numAlgorithms - 1);
    resting = stalled && levels.outputL == 0.0f && levels.outputR == 0.0f && levels.wet == 0.0f
              && (levels.activeAlgorithms & ~selectedLamp) == 0;
    return startedFalling;
}

bool LiveLevels::follow (const Published& published, int selectedType, double nowMs)
{
    if (published.blockCount != lastBlockCount)
    {
        lastBlockCount = published.blockCount;
        lastBlockMs = nowMs;
        falling = false;
    }
    const double blockMs =
        published.blockSize > 0 && published.sampleRate > 0.0 ? 1000.0 * published.blockSize / published.sampleRate : 0.0;
    if (!falling)
    {
        levels = published.levels;
        if (blockMs <= 0.0 || nowMs - lastBlockMs < std::max (stallMilliseconds, 2.0 * blockMs))
            return false;
        falling = true;
        fallStartMs = lastFallMs = nowMs;
        return true;
    }

    // The decay counts elapsed blocks, so the fall rate does not depend on how often this is
    // called. Levels under 1e-7 snap to zero.
    const double blocks = (nowMs - lastFallMs) / blockMs;
    lastFallMs = nowMs;
    const auto fall = [blocks] (float& level, float perBlock)
    {
        level = static_cast<float> (level * std::pow (static_cast<double> (perBlock), blocks));
        if (level < 1.0e-7f)
            level = 0.0f;
    };
    fall (levels.outputL, TessalAudioProcessor::outputMeterFall);
    fall (levels.outputR, TessalAudioProcessor::outputMeterFall);
    fall (levels.wet, TessalAudioProcessor::wetMeterFall);
    // After releaseSeconds of falling, only the selected algorithm's lamp stays lit.
    if (nowMs - fallStartMs >= 1000.0 * ReverbEngine::releaseSeconds)
        levels.activeAlgorithms &= 1 << std::clamp (selectedType, 0, numAlgorithms - 1);
    return false;
}
