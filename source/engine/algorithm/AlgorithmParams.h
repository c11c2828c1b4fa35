#pragma once

// What every reverb algorithm takes from the parameters: size 0..1, decay in seconds (RT60),
// damping in Hz, character 0..1, modulation 0..1, and whether its tail is frozen (FreezeHold).
// The initial values are those parameters' defaults (the engine's settings and the parameter
// layout take them from here).
struct AlgorithmParams
{
    float size = 0.5f;
    float decay = 2.2f;
    float damping = 7000.0f;
    float character = 0.5f;
    float modulation = 0.3f;
    bool freeze = false;

    bool operator== (const AlgorithmParams& other) const noexcept
    {
        return size == other.size && decay == other.decay && damping == other.damping && character == other.character
               && modulation == other.modulation && freeze == other.freeze;
    }
};
