#pragma once

#include <memory>
#include <vector>

// A real-input FFT of a power-of-two size N: forward from N samples to N/2 + 1 bins stored as
// interleaved (re, im) pairs, inverse back to N samples, normalised so that forward then inverse
// returns the input. With FFTW (built with TESSAL_USE_FFTW) the transforms run on plans made in
// prepare, out of place on aligned buffers, and never allocate; otherwise juce::dsp::FFT serves.
class RealFft
{
public:
    RealFft();
    ~RealFft();
    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    // Plans the transforms and sizes the buffers; the only call that allocates.
    void prepare (int order);

    int getSize() const noexcept { return size; }
    // N samples: the forward transform's input (which it leaves as it was) and the inverse
    // transform's output.
    float* time() noexcept { return timeData; }
    // N/2 + 1 bins as (re, im) pairs: the forward transform's output and the inverse's input
    // (which the inverse may overwrite).
    float* spectrum() noexcept { return spectrumData; }

    void forward() noexcept;
    void inverse() noexcept;
    // The inverse without its 1/N normalisation, for callers that fold it into a later scaling.
    void inverseUnscaled() noexcept;

    // "FFTW" or "JUCE", for reports.
    static const char* backendName() noexcept;

private:
    struct Backend;
    std::unique_ptr<Backend> backend;
    int size = 0;
    float* timeData = nullptr;
    float* spectrumData = nullptr;
};
