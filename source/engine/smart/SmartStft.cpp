/*
 * Keeps rings of the wet and mono dry input and turns them into windowed spectra once per hop;
 * prepare must run first. After exchange reports a frame due, the caller takes the dry spectrum,
 * then for each wet channel its spectrum followed by overlapAdd (or passFrame). All of these share
 * the transform's single buffer and the same writePos, which marks the oldest ring sample.
 */
#include "engine/smart/SmartStft.h"
#include "engine/dsp/DspMath.h"

#include <cmath>

void SmartStft::prepare (double sampleRate)
{
    fftSize = 256;
    // The smallest power of two from 256 up that reaches 40 ms: at 48 kHz, 1920 samples needs
    // 2048, giving a hop of 512 and bins of 23.4 Hz.
    while (0.04 * sampleRate > fftSize)
        fftSize *= 2;
    hopSize = fftSize / 4;
    binHz = static_cast<float> (sampleRate / fftSize);
    fft.prepare (static_cast<int> (std::lround (std::log2 (fftSize))));

    const auto n = static_cast<size_t> (fftSize);
    hannWindow.assign (n, 0.0f);
    sineWindow.assign (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        const double s = std::sin (Dsp::pi * (double) i / (double) fftSize);
        sineWindow[i] = static_cast<float> (s);
        hannWindow[i] = static_cast<float> (s * s);
    }
    // Sine windows at both ends with four frames over each sample sum to 2.
    const float olaScale = 0.5f;
    overlapWindow.assign (n, 0.0f);
    synthesisWindow.assign (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        overlapWindow[i] = sineWindow[i] * olaScale;
        // The unscaled inverse returns N times the frame, so the 1/N goes into this window
        // instead.
        synthesisWindow[i] = static_cast<float> (sineWindow[i] * olaScale / fftSize);
    }
    for (auto* ring : { &wetRing[0], &wetRing[1], &dryRing, &output[0], &output[1] })
        ring->assign (n, 0.0f);
    reset();
}

void SmartStft::reset() noexcept
{
    clearSignal();
    writePos = hopCounter = 0;
}

void SmartStft::clearSignal() noexcept
{
    for (auto* ring : { &wetRing[0], &wetRing[1], &dryRing, &output[0], &output[1] })
        std::fill (ring->begin(), ring->end(), 0.0f);
}

bool SmartStft::holdsSignalAbove (float level) const noexcept
{
    bool above = false;
    for (const auto* ring : { &wetRing[0], &wetRing[1], &dryRing, &output[0], &output[1] })
        above = above || Dsp::anyAbove (ring->data(), ring->size(), level);
    return above;
}

void SmartStft::windowRing (const std::vector<float>& ring, const std::vector<float>& window) noexcept
{
    // The oldest sample sits at writePos: two straight runs instead of a masked index per sample.
    const auto n = static_cast<size_t> (fftSize);
    // first counts the samples from writePos to the ring's end; with writePos at 0 it is the whole
    // frame in one run.
    const auto first = n - static_cast<size_t> (writePos);
    float* time = fft.time();
    for (size_t i = 0; i < first; ++i)
        time[i] = ring[(size_t) writePos + i] * window[i];
    for (size_t i = first; i < n; ++i)
        time[i] = ring[i - first] * window[i];
}

const float* SmartStft::dryFrameSpectrum() noexcept
{
    windowRing (dryRing, hannWindow);
    fft.forward();
    return fft.spectrum();
}

float* SmartStft::wetFrameSpectrum (int channel) noexcept
{
    windowRing (wetRing[(size_t) channel], sineWindow);
    fft.forward();
    return fft.spectrum();
}

void SmartStft::overlapAdd (int channel, bool binsChanged) noexcept
{
    const float* time = fft.time();
    const float* window = overlapWindow.data();
    if (binsChanged)
    {
        // Changed bins need the time signal back. Unchanged, the buffer still holds the
        // sine-windowed frame, so only the second window is applied and the overlap-add sums the
        // same way.
        fft.inverseUnscaled();
        window = synthesisWindow.data();
    }
    auto& ola = output[(size_t) channel];
    const auto n = static_cast<size_t> (fftSize);
    const auto first = n - static_cast<size_t> (writePos);
    for (size_t i = 0; i < first; ++i)
        ola[(size_t) writePos + i] += time[i] * window[i];
    for (size_t i = first; i < n; ++i)
        ola[i - first] += time[i] * window[i];
}
