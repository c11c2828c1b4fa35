#pragma once

#include "engine/dsp/DspMath.h"
#include "engine/smart/LatestValue.h"
#include "engine/smart/SmartClashMap.h"
#include "engine/smart/SmartDryAnalysis.h"
#include "engine/smart/SmartStft.h"

#include <algorithm>
#include <array>
#include <vector>

// SMART: listens to the mono dry signal every hop (a quarter frame), finds its partials and the
// note being played, and cuts from the reverb tail, bin by bin in a short-time spectrum, the
// energy that would clash with those partials. The processed tail comes out exactly fftSize
// samples late; the engine takes that time out of the pre-delay.
class SmartHarmonicFilter
{
public:
    static constexpr int numBands = 128;
    static constexpr int maxPartials = 32;

    // What the editor's displays show, published once per hop.
    struct Snapshot
    {
        std::array<float, numBands> tailDb{};
        std::array<float, numBands> cutDb{};
        std::array<float, numBands> dryDb{};
        int numPartials = 0;
        std::array<float, maxPartials> partialHz{};
        std::array<float, maxPartials> partialWeight{};
        float noteHz = 0.0f;
        bool noteHeld = false;
        float reductionDb = 0.0f;
        bool smartOn = false;
        int serial = 0;
    };

    // Sizes every array for the rate (the only call that allocates), then resets.
    void prepare (double sampleRate);
    // Clears the signal state; the last analysis values and the snapshot stay.
    void reset() noexcept;

    // The switch and strength of the current chunk.
    void setSwitch (bool on, float strength) noexcept
    {
        smartOn = on;
        cut.setDepthTarget (on ? Dsp::limit (0.0f, 1.0f, strength) * 20.0f : 0.0f);
    }

    // Takes a block of the filtered wet and of the dry input; gives back the processed wet of
    // fftSize samples before. Runs a frame every hopSize samples.
    void processBlock (
        const float* wetL, const float* wetR, const float* dryL, const float* dryR, float* outL, float* outR, int n) noexcept
    {
        for (int i = 0; i < n;)
        {
            const int run = std::min (n - i, frame.samplesUntilBoundary());
            if (frame.exchange (wetL + i, wetR + i, dryL + i, dryR + i, outL + i, outR + i, run))
                runFrame();
            i += run;
        }
    }

    // Whether anyone watches the displays: without a watcher the tail's spectrum for the displays
    // and the snapshot are not made, and with SMART off and its cut faded out, neither is the
    // analysis of the dry (switched on again, it starts afresh).
    void setPublishing (bool on) noexcept { publishing = on; }

    bool isPublishing() const noexcept { return publishing; }

    // For idling through silence (see ReverbEngine): whether the frames hold a sample above
    // level; clearing them with what remains of past cuts; whether, once that is cleared, a
    // silent frame would change nothing (and nobody watches); stepping the frame clock as n
    // samples of silence would.
    bool holdsSignalAbove (float level) const noexcept { return frame.holdsSignalAbove (level); }
    void clearSignal() noexcept
    {
        frame.clearSignal();
        cut.clearCut();
        reductionDb = 0.0f;
    }
    bool isSettled() const noexcept { return !publishing && dry.isAtRest() && cut.isQuiet(); }
    void advanceSilently (int n) noexcept { frame.advanceSilently (n); }

    // The displays' view, published once per hop while publishing; the message thread reads it.
    const LatestValue<Snapshot>& getPublished() const noexcept { return published; }

    int getFftSize() const noexcept { return frame.getFftSize(); }
    int getHopSize() const noexcept { return frame.getHopSize(); }
    float getBinHz() const noexcept { return frame.getBinHz(); }

    // The last frame's analysis and cut, for inspection.
    const SmartDryAnalysis& getAnalysis() const noexcept { return dry; }
    const SmartClashMap& getCut() const noexcept { return cut; }

private:
    void runFrame() noexcept;
    // Cuts one channel's frame and adds it to the output; sums its power before and after.
    void processTail (int channel, double& before, double& after) noexcept;
    void publish() noexcept;

    SmartStft frame;
    SmartDryAnalysis dry;
    SmartClashMap cut;
    // The highest bin anything reads: the displays, the partial search with its neighbourhood, the
    // salience and the cut. Spectra above it are never computed into the maps.
    int topBin = 0;
    // The tail's power per bin, both channels summed, for the displays.
    std::vector<float> tailPower;
    // The displays' bands, 50 Hz to 12 kHz: each band's first and last bin.
    std::array<int, numBands> bandLo{}, bandHi{};
    float reductionDb = 0.0f;
    bool smartOn = false;
    bool publishing = true;
    // False while SMART is off and unwatched and the dry goes unanalysed.
    bool analysing = true;
    LatestValue<Snapshot> published;
};
