/*
 * Builds stereo test signals (impulse, seeded noise, sine), runs them through any type with a
 * process (inL, inR, outL, outR, n) method in fixed-size blocks, and measures the result. The
 * measurements are peak magnitude, finiteness, the largest sample-to-sample step and an RT60
 * estimated from an impulse response. StereoSignal keeps two channel vectors of equal length, and
 * render writes into a new signal as long as its input.
 */
#pragma once

#include <cmath>
#include <random>
#include <vector>

// Runs any of the reverb algorithms over whole signals, in blocks like the engine does.
struct StereoSignal
{
    std::vector<float> left, right;

    // Both channels are zero-filled to n samples; size() reads only the left one, so every helper
    // assumes the two stay equal in length.
    explicit StereoSignal (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    size_t size() const { return left.size(); }

    static StereoSignal impulse (size_t n)
    {
        // Requires n >= 1, since index 0 is written without a check.
        StereoSignal s (n);
        s.left[0] = s.right[0] = 1.0f;
        return s;
    }

    static StereoSignal noise (size_t n, unsigned seed, float amplitude = 1.0f)
    {
        StereoSignal s (n);
        // The same seed gives the same noise; draws alternate left, right from one generator, so
        // the channels differ but stay reproducible.
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        for (size_t i = 0; i < n; ++i)
        {
            s.left[i] = dist (rng);
            s.right[i] = dist (rng);
        }
        return s;
    }

    static StereoSignal sine (size_t n, double hz, double fs, float amplitude)
    {
        StereoSignal s (n);
        for (size_t i = 0; i < n; ++i)
            s.left[i] = s.right[i] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * hz * (double) i / fs));
        return s;
    }

    float peak() const
    {
        float p = 0.0f;
        // Starts at zero, so an empty signal peaks at 0; a NaN never wins the comparison, which is
        // why allFinite is checked separately.
        for (size_t i = 0; i < size(); ++i)
            p = std::max ({ p, std::abs (left[i]), std::abs (right[i]) });
        return p;
    }

    bool allFinite() const
    {
        for (size_t i = 0; i < size(); ++i)
            if (!std::isfinite (left[i]) || !std::isfinite (right[i]))
                return false;
        return true;
    }
};

template <typename Algorithm>
StereoSignal render (Algorithm& algorithm, const StereoSignal& in, int blockSize = 256)
{
    StereoSignal out (in.size());
    // The last block is shorter when the length is not a multiple of blockSize: 1000 samples at
    // 256 run as 256, 256, 256, 232.
    for (size_t offset = 0; offset < in.size(); offset += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, in.size() - offset);
        algorithm.process (
            in.left.data() + offset, in.right.data() + offset, out.left.data() + offset, out.right.data() + offset, n);
    }
    return out;
}

// RT60 from an impulse response: Schroeder backward integration of the summed channel energy,
// a least-squares line fitted between -5 and -35 dB, extrapolated to -60 dB.
inline double measureRt60 (const StereoSignal& ir, double fs)
{
    std::vector<double> energy (ir.size());
    double sum = 0.0;
    // Summed from the end, energy[i] holds the energy from i onwards, so energy[0] is the total
    // and the curve never rises.
    for (size_t i = ir.size(); i-- > 0;)
    {
        sum += (double) ir.left[i] * ir.left[i] + (double) ir.right[i] * ir.right[i];
        energy[i] = sum;
    }
    const double total = energy[0];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t i = 0; i < ir.size(); ++i)
    {
        // The tiny offset keeps log10 finite where the tail's remaining energy is exactly zero.
        const double db = 10.0 * std::log10 (energy[i] / total + 1e-300);
        if (db <= -5.0 && db >= -35.0)
        {
            const double t = (double) i / fs;
            sx += t;
            sy += db;
            sxx += t * t;
            sxy += t * db;
            ++count;
        }
    }
    // Least-squares slope in dB per second; a tail falling 30 dB per second gives -60 / -30 = 2 s.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return -60.0 / slope;
}

// Largest difference between consecutive output samples on either channel.
inline float largestStep (const StereoSignal& s, size_t from = 1)
{
    float step = 0.0f;
    // Starts no earlier than index 1, because each step looks back one sample.
    for (size_t i = std::max<size_t> (from, 1); i < s.size(); ++i)
        step = std::max ({ step, std::abs (s.left[i] - s.left[i - 1]), std::abs (s.right[i] - s.right[i - 1]) });
    return step;
}
