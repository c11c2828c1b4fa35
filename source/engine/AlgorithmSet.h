#pragma once

#include <array>
#include <cstddef>
#include <tuple>

#include "engine/algorithm/Algorithm.h"
#include "engine/algorithm/ReverbAlgorithm.h"
#include "engine/plate/PlateReverb.h"
#include "engine/room/RoomReverb.h"
#include "engine/spring/SpringReverb.h"

// The engine's reverbs: the selected algorithm runs and fades in; a deselected one fades its
// input out and rings out at full level until its output has stayed silent for releaseSeconds,
// then is let go. Their outputs, each at its make-up gain, are summed into the wet. Only the
// selected algorithm freezes: a deselected one rings out as set, and one selected while frozen
// freezes from silence.
class AlgorithmSet
{
public:
    // The algorithms' classes, in the order of Algorithm.
    using Reverbs = std::tuple<RoomReverb, PlateReverb, SpringReverb>;
    static_assert (std::tuple_size_v<Reverbs> == numAlgorithms);
    static_assert (isReverbAlgorithm<RoomReverb> && isReverbAlgorithm<PlateReverb> && isReverbAlgorithm<SpringReverb>);

    // A deselected algorithm whose output has stayed silent this long is let go.
    static constexpr double releaseSeconds = 0.25;
    // The longest chunk: the scratch arrays hold this many samples.
    static constexpr int maxChunkSize = 256;

    void prepare (double sampleRate);
    // All the algorithms follow the parameters, running or not, so a reactivated one starts from
    // the latest values.
    void setParams (const AlgorithmParams& params, size_t selected) noexcept;
    // Before a chunk: an algorithm whose output turned non-finite starts again from silence, and
    // the selected one runs (cleared and fading in if it had been let go; at full level at once
    // on the first chunk after prepare).
    void startChunk (size_t selected, const AlgorithmParams& params, bool firstChunk) noexcept;
    // Runs every running algorithm on the input and writes the sum of their outputs to wet; a
    // non-finite output drops the chunk's wet. Then lets go of what has rung out.
    void process (const float* inL, const float* inR, float* wetL, float* wetR, int n, size_t selected) noexcept;

    // For idling: see ReverbEngine.
    void clearSignal() noexcept;
    void advanceSilently (size_t selected, int n) noexcept;
    bool isSettled (size_t selected) const noexcept;
    bool holdsSignalAbove (size_t selected, float level) const noexcept;

    // The last chunk's largest |output| of algorithm k (NaN when it was not finite).
    float getChunkPeak (size_t k) const noexcept { return chunkPeak[k]; }
    // Bit k set while algorithm k is running.
    int getActiveMask() const noexcept;
    float getFade (size_t k) const noexcept { return fade[k]; }

    // Calls fn with algorithm k's reverb.
    template <size_t index = 0, typename Self, typename Fn>
    static decltype (auto) with (Self& self, size_t k, Fn&& fn)
    {
        if constexpr (index + 1 < static_cast<size_t> (numAlgorithms))
            if (k != index)
                return with<index + 1> (self, k, fn);
        return fn (std::get<index> (self.reverbs));
    }

private:
    // The parameters as algorithm k takes them: frozen only when selected.
    static AlgorithmParams forAlgorithm (AlgorithmParams params, size_t k, size_t selected) noexcept
    {
        params.freeze = params.freeze && k == selected;
        return params;
    }
    void reset (size_t k, const AlgorithmParams& params) noexcept;
    template <typename Reverb>
    void run (
        Reverb& reverb, size_t k, const float* inL, const float* inR, float* wetL, float* wetR, int n, float fadeTarget) noexcept;
    void updateActivity (int n, size_t selected) noexcept;

    Reverbs reverbs;
    std::array<bool, numAlgorithms> active{};
    std::array<float, numAlgorithms> fade{};
    std::array<int, numAlgorithms> silentSamples{};
    std::array<float, numAlgorithms> chunkPeak{};
    float fadeStep = 0.0f;
    int releaseSamples = 0;
    // One algorithm's faded input and its output for the chunk.
    std::array<float, maxChunkSize> fadedL{}, fadedR{}, outL{}, outR{};
};
