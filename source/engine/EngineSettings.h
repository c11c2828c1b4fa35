#pragma once

#include "engine/algorithm/Algorithm.h"
#include "engine/algorithm/AlgorithmParams.h"

// What the engine takes from the parameters once per host block, in real units. The initial
// values are the parameters' defaults: the parameter table takes them from here.
struct EngineSettings
{
    Algorithm type = Algorithm::plate;
    float preDelay = 30.0f;
    float size = AlgorithmParams{}.size;
    float decay = AlgorithmParams{}.decay;
    float damping = AlgorithmParams{}.damping;
    float character = AlgorithmParams{}.character;
    float modulation = AlgorithmParams{}.modulation;
    float width = 1.0f;
    float lowCut = 120.0f;
    float highCut = 11000.0f;
    bool smart = true;
    float strength = 0.6f;
    float duck = 0.0f;
    float mix = 0.3f;
    float outputGain = 0.0f;
    bool freeze = AlgorithmParams{}.freeze;

    // The longest pre-delay, in ms.
    static constexpr float maxPreDelayMs = 250.0f;

    AlgorithmParams algorithmParams() const noexcept
    {
        return AlgorithmParams{ size, decay, damping, character, modulation, freeze };
    }

    bool operator== (const EngineSettings& o) const noexcept
    {
        return type == o.type && preDelay == o.preDelay && size == o.size && decay == o.decay && damping == o.damping
               && character == o.character && modulation == o.modulation && width == o.width && lowCut == o.lowCut
               && highCut == o.highCut && smart == o.smart && strength == o.strength && duck == o.duck && mix == o.mix
               && outputGain == o.outputGain && freeze == o.freeze;
    }
    bool operator!= (const EngineSettings& o) const noexcept { return !(*this == o); }
};
