#include "engine/smart/RealFft.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#if TESSAL_HAS_FFTW
#include <fftw3.h>

#include "FftwWisdom.h"
#else
#include <juce_dsp/juce_dsp.h>
#endif

#if TESSAL_HAS_FFTW
// FFTW's planner is not thread-safe; plans are made and destroyed only while preparing.
static std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// FFTW keeps what its planner learnt until told to forget it. When the plug-in module is unloaded
// (or the process ends), every plan is gone and that memory is handed back.
static struct PlannerMemory
{
    ~PlannerMemory() { fftwf_cleanup(); }
} plannerMemory;

struct RealFft::Backend
{
    float* time = nullptr;
    fftwf_complex* spectrum = nullptr;
    fftwf_plan forwardPlan = nullptr, inversePlan = nullptr;

    explicit Backend (int n)
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());
        time = fftwf_alloc_real (static_cast<size_t> (n));
        spectrum = fftwf_alloc_complex (static_cast<size_t> (n / 2 + 1));
        // The plans are the compiled-in ones, never chosen by timing: a timed choice can differ
        // from run to run, and with it the last bits of every transform. Where they do not apply
        // (another size, a processor without their instructions), FFTW's estimate chooses, which
        // is as repeatable.
        static const bool wisdomLoaded = fftwf_import_wisdom_from_string (fftwWisdom) != 0;
        (void) wisdomLoaded;
        forwardPlan = fftwf_plan_dft_r2c_1d (n, time, spectrum, FFTW_MEASURE | FFTW_WISDOM_ONLY);
        inversePlan = fftwf_plan_dft_c2r_1d (n, spectrum, time, FFTW_MEASURE | FFTW_WISDOM_ONLY);
        if (forwardPlan == nullptr)
            forwardPlan = fftwf_plan_dft_r2c_1d (n, time, spectrum, FFTW_ESTIMATE);
        if (inversePlan == nullptr)
            inversePlan = fftwf_plan_dft_c2r_1d (n, spectrum, time, FFTW_ESTIMATE);
        std::fill (time, time + n, 0.0f);
        std::fill (reinterpret_cast<float*> (spectrum), reinterpret_cast<float*> (spectrum) + n + 2, 0.0f);
    }

    ~Backend()
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());
        fftwf_destroy_plan (forwardPlan);
        fftwf_destroy_plan (inversePlan);
        fftwf_free (time);
        fftwf_free (spectrum);
    }

    float* timeBuffer() noexcept { return time; }
    float* spectrumBuffer() noexcept { return reinterpret_cast<float*> (spectrum); }
    void forward() noexcept { fftwf_execute (forwardPlan); }

    void inverseUnscaled() noexcept { fftwf_execute (inversePlan); }
};

const char* RealFft::backendName() noexcept { return "FFTW"; }
#else
struct RealFft::Backend
{
    juce::dsp::FFT fft;
    std::vector<float> time, spectrum, work;
    int size = 0;

    explicit Backend (int n)
        : fft (static_cast<int> (std::lround (std::log2 (n))))
        , time (static_cast<size_t> (n))
        , spectrum (static_cast<size_t> (n + 2))
        , work (2 * static_cast<size_t> (n))
        , size (n)
    {
    }

    float* timeBuffer() noexcept { return time.data(); }
    float* spectrumBuffer() noexcept { return spectrum.data(); }

    void forward() noexcept
    {
        std::copy (time.begin(), time.end(), work.begin());
        std::fill (work.begin() + size, work.end(), 0.0f);
        fft.performRealOnlyForwardTransform (work.data(), true);
        std::copy (work.begin(), work.begin() + size + 2, spectrum.begin());
    }

    void inverseUnscaled() noexcept
    {
        std::copy (spectrum.begin(), spectrum.end(), work.begin());
        fft.performRealOnlyInverseTransform (work.data());
        // JUCE's inverse normalises; undo it so both backends give the same unscaled result.
        for (int i = 0; i < size; ++i)
            time[(size_t) i] = work[(size_t) i] * static_cast<float> (size);
    }
};

const char* RealFft::backendName() noexcept { return "JUCE"; }
#endif

RealFft::RealFft() = default;
RealFft::~RealFft() = default;

void RealFft::prepare (int order)
{
    backend.reset();
    size = 1 << order;
    backend = std::make_unique<Backend> (size);
    timeData = backend->timeBuffer();
    spectrumData = backend->spectrumBuffer();
}

void RealFft::forward() noexcept { backend->forward(); }

void RealFft::inverse() noexcept
{
    backend->inverseUnscaled();
    const float scale = 1.0f / static_cast<float> (size);
    for (int i = 0; i < size; ++i)
        timeData[i] *= scale;
}

void RealFft::inverseUnscaled() noexcept { backend->inverseUnscaled(); }
