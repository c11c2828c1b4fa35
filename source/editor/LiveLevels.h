#pragma once

#include <cstdint>

// What the output meters, the tail view's wet bar and the type lamps show.
//
// While the host runs blocks these are the values the audio thread publishes after each block.
// When it stops calling (a stopped transport, a standalone without an audio device) nothing is
// published and they would freeze where they were; so once no block has come for a while the
// editor lets them fall itself, as they would on silence: the holds by their per-block factors for
// every block's worth of time, and an algorithm still ringing out goes dark after the engine's
// release time. The next block takes over again.
class LiveLevels
{
public:
    struct Levels
    {
        float outputL = 0.0f, outputR = 0.0f, wet = 0.0f;
        int activeAlgorithms = 0; // bit i while algorithm i sounds
    };

    // What the processor published, read once per refresh.
    struct Published
    {
        std::uint32_t blockCount = 0;
        int blockSize = 0;
        double sampleRate = 0.0;
        Levels levels;
    };

    // No block for this long (or two blocks' time, for hosts with very long blocks): the host has stopped.
    static constexpr double stallMilliseconds = 100.0;

    // One refresh at nowMs (a monotonic clock in milliseconds). selectedType is the type parameter,
    // whose lamp stays lit. Returns true at the refresh where the levels start to fall, when the
    // audio thread's holds should be dropped before the next block.
    bool update (const Published& published, int selectedType, double nowMs);

    const Levels& shown() const noexcept { return levels; }
    bool isFalling() const noexcept { return falling; }
    // No block is coming (or none ever came) and everything shown has fallen to rest: nothing
    // here moves until the next block.
    bool isResting() const noexcept { return resting; }

private:
    // update without the rest check: takes a new block's levels or lets them fall.
    bool follow (const Published&, int selectedType, double nowMs);

    Levels levels;
    std::uint32_t lastBlockCount = 0;
    double lastBlockMs = 0.0, fallStartMs = 0.0, lastFallMs = 0.0;
    bool falling = false, resting = false;
};
