/*
 * Measures how far SMART, or an ideal spectral mask, cuts the reverb tail of notes that clash with
 * the notes that follow them in a score. rendered renders each score note alone through the
 * player, finds its partials and caches the result by material name. measure builds the uncut wet
 * of the whole passage. Then, for each note change with clashing partials, it makes separate wets
 * for the notes just released and the notes now sounding, cuts them and compares their energies in
 * frames after the change. The mean helpers and summarise average these per-change figures,
 * skipping NaN.
 */
#include "SmartMusicBenchmark.h"
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

#include "engine/ReverbEngine.h"
#include "engine/smart/RealFft.h"
#include "engine/smart/SmartHarmonicFilter.h"

namespace
{
using Stereo = SoundFontPlayer::Stereo;

// Every engineWet call uses this 3 s decay.
constexpr float benchmarkDecay = 3.0f;
// NaN marks a figure that cannot be measured for a change, and meanOf skips it.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

struct Partial
{
    double hz = 0.0, amplitude = 0.0;
};

// Plomp and Levelt's roughness of two partials this far apart, in Sethares' form, scaled so its
// peak is 1.
double roughness (double hzA, double hzB)
{
    // s scales the distance by the lower frequency. For 220 and 240 Hz, s is about 0.0102 and x is
    // 20, which gives about 1.0, the curve's peak. Equal frequencies give 0.
    const double s = 0.24 / (0.0207 * std::min (hzA, hzB) + 18.96), x = std::abs (hzA - hzB);
    return 5.54 * (std::exp (-3.51 * s * x) - std::exp (-5.75 * s * x)) / 0.9967;
}

// Positive when the cut leaves less energy: off 100 against on 10 gives 10 dB. The 1e-30 floor
// keeps a fully silenced "on" from dividing by zero.
double decibels (double off, double on) { return 10.0 * std::log10 (off / std::max (on, 1.0e-30)); }

// Power spectra of Hann-windowed frames of a stereo signal (both channels' powers summed).
class FramePower
{
public:
    // The Hann window is as long as the FFT that prepare sets up for this order.
    explicit FramePower (int order)
    {
        fft.prepare (order);
        const int n = fft.getSize();
        window.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
            window[(size_t) i] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * M_PI * i / n));
    }

    int size() const { return fft.getSize(); }

    // The frame from `start` (samples outside the signal read as silence), bin by bin.
    const std::vector<double>& at (const Stereo& x, long start)
    {
        const int n = fft.getSize();
        // Bins run from 0 to n/2. The vector is reused, so the reference that at() returns is
        // overwritten by the next call.
        power.assign ((size_t) n / 2 + 1, 0.0);
        for (const auto* channel : { &x.left, &x.right })
        {
            for (int i = 0; i < n; ++i)
            {
                const long t = start + i;
                fft.time()[i] = t >= 0 && t < (long) channel->size() ? (*channel)[(size_t) t] * window[(size_t) i] : 0.0f;
            }
            fft.forward();
            for (size_t k = 0; k < power.size(); ++k)
            {
                // Going by this loop, spectrum() holds bin k's real part at 2k and its imaginary
                // part at 2k+1.
                const double re = fft.spectrum()[2 * k], im = fft.spectrum()[2 * k + 1];
                power[k] += re * re + im * im;
            }
        }
        return power;
    }

private:
    RealFft fft;
    std::vector<float> window;
    std::vector<double> power;
};

// The bins within one bin of each frequency, for frames of this size.
std::vector<int> binsAround (const std::vector<double>& hz, double binHz, int numBins)
{
    std::vector<int> bins;
    for (double f : hz)
    {
        // At 48 kHz with 4096-point frames (11.7 Hz bins), 440 Hz rounds to bin 38 and gives bins
        // 37 to 39. Bin 0 and bins at or past numBins are dropped, and overlapping neighbours are
        // merged.
        const int centre = static_cast<int> (std::lround (f / binHz));
        for (int k = centre - 1; k <= centre + 1; ++k)
            if (k > 0 && k < numBins)
                bins.push_back (k);
    }
    std::sort (bins.begin(), bins.end());
    bins.erase (std::unique (bins.begin(), bins.end()), bins.end());
    return bins;
}

double sumOver (const std::vector<double>& power, const std::vector<int>& bins)
{
    double sum = 0.0;
    for (int k : bins)
        sum += power[(size_t) k];
    return sum;
}

// A note's partials: the peaks of its spectrum while held (from 40 ms in), within 45 dB of the
// loudest, 50 Hz to 9.5 kHz, each the largest within its window's main lobe.
std::vector<Partial> partialsOf (const Stereo& note, double fs, double heldSeconds)
{
    RealFft fft;
    fft.prepare (15); // 32768 points: a frame of up to 8192 samples, zero-padded
    const int frame = 8192, n = fft.getSize();
    const auto start = static_cast<size_t> (0.04 * fs);
    // The frame covers the held part from 40 ms on, clamped to between 1024 and 8192 samples. A
    // 0.5 s note at 48 kHz would give 22080 samples, so it is clamped to 8192.
    const int length = std::max (1024, std::min (frame, static_cast<int> ((heldSeconds - 0.04) * fs)));
    std::fill (fft.time(), fft.time() + n, 0.0f);
    // The copy stops where the note's audio ends, and the rest of the buffer stays at the zeros
    // filled above.
    for (int i = 0; i < length && start + (size_t) i < note.left.size(); ++i)
    {
        // Blackman-Harris: its side lobes (-92 dB) never pass for partials.
        const double phase = 2.0 * M_PI * i / length;
        const double w =
            0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase) - 0.01168 * std::cos (3.0 * phase);
        // The two channels are averaged to mono before windowing.
        fft.time()[i] = static_cast<float> (0.5 * (note.left[start + (size_t) i] + note.right[start + (size_t) i]) * w);
    }
    fft.forward();
    std::vector<double> magnitude ((size_t) n / 2 + 1);
    for (size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::hypot (fft.spectrum()[2 * k], fft.spectrum()[2 * k + 1]);

    const double binHz = fs / n;
    // The search runs from 50 Hz to 9.5 kHz. At 48 kHz with 32768 points (1.46 Hz bins), that is
    // bins 34 to 6485.
    const auto lo = static_cast<size_t> (50.0 / binHz), hi = static_cast<size_t> (9500.0 / binHz);
    const double loudest = *std::max_element (magnitude.begin() + (long) lo, magnitude.begin() + (long) hi);
    // The window's main lobe spans about four bins of the unpadded frame, and zero-padding
    // multiplies the bin count by n/length. A full 8192-sample frame therefore gives a reach of
    // 16.
    const int reach = 4 * n / length; // the main lobe's half width
    std::vector<Partial> partials;
    for (size_t k = lo; k <= hi; ++k)
    {
        if (magnitude[k] < loudest * 0.0056) // -45 dB
            continue;
        bool isPeak = true;
        for (int j = -reach; j <= reach && isPeak; ++j)
            isPeak = j == 0 || magnitude[k + (size_t) j] < magnitude[k] || (j > 0 && magnitude[k + (size_t) j] == magnitude[k]);
        if (isPeak)
            partials.push_back ({ static_cast<double> (k) * binHz, magnitude[k] });
    }
    return partials;
}
} // namespace

// Holds one material's render: each score note rendered alone, with its start, its held end and
// its partials. It also keeps the span up to the end of the last note's audio, the dry mix of all
// notes, and the sorted distinct onset samples.
struct SmartMusicBenchmark::Rendered
{
    struct Note
    {
        size_t start = 0, heldEnd = 0;
        Stereo audio;
        std::vector<Partial> partials;
    };
    std::vector<Note> notes;
    size_t length = 0;
    Stereo dry;
    std::vector<size_t> changes;

    // The sum of the chosen notes, `length` samples.
    template <typename Choose>
    Stereo mix (Choose&& choose, size_t samples) const
    {
        // Notes are summed into a buffer of the given length, and any note audio past that length
        // is dropped, so a stem can be cut shorter or padded longer than the material.
        Stereo out{ std::vector<float> (samples, 0.0f), std::vector<float> (samples, 0.0f) };
        for (const auto& note : notes)
            if (choose (note))
                for (size_t i = 0; i < note.audio.left.size() && note.start + i < samples; ++i)
                {
                    out.left[note.start + i] += note.audio.left[i];
                    out.right[note.start + i] += note.audio.right[i];
                }
        return out;
    }
};

SmartMusicBenchmark::SmartMusicBenchmark (SoundFontPlayer& p, double fs) : player (p), sampleRate (fs) {}
SmartMusicBenchmark::~SmartMusicBenchmark() = default;

const SmartMusicBenchmark::Rendered& SmartMusicBenchmark::rendered (const Material& material)
{
    // The cache is searched by name, and each render lives behind a unique_ptr, so the returned
    // reference stays put wherever the cache keeps its entries.
    for (const auto& [name, r] : cache)
        if (name == material.name)
            return *r;
    auto r = std::make_unique<Rendered>();
    for (const auto& scoreNote : material.notes)
    {
        Rendered::Note note;
        const double held = material.secondsOf (scoreNote.beats);
        // Beat 2 at 120 bpm is 1 s, which is sample 48000 at 48 kHz.
        note.start = static_cast<size_t> (std::lround (material.secondsOf (scoreNote.beat) * sampleRate));
        note.heldEnd = note.start + static_cast<size_t> (std::lround (held * sampleRate));
        note.audio = player.renderNote (material.program, scoreNote.key, scoreNote.velocity, held);
        note.partials = partialsOf (note.audio, sampleRate, held);
        // length reaches the end of whichever note's rendered audio ends last.
        r->length = std::max (r->length, note.start + note.audio.left.size());
        r->changes.push_back (note.start);
        r->notes.push_back (std::move (note));
    }
    // Sorting and removing duplicates turns a four-note chord into a single change.
    std::sort (r->changes.begin(), r->changes.end());
    r->changes.erase (std::unique (r->changes.begin(), r->changes.end()), r->changes.end());
    r->dry = r->mix ([] (const auto&) { return true; }, r->length);
    cache.emplace_back (material.name, std::move (r));
    return *cache.back().second;
}

namespace
{
// The engine's wet for a dry signal: wet only, decay 3 s, SMART at the given strength.
Stereo engineWet (const Stereo& dry, size_t samples, double fs, Algorithm algorithm, float strength)
{
    // A fresh engine is made for each call, so no tail carries over between stems. The first
    // `samples` of the dry are copied and processed in place, so the dry must hold at least that
    // many.
    ReverbEngine engine;
    engine.prepare (fs);
    ReverbEngine::Settings settings;
    settings.type = algorithm;
    settings.decay = benchmarkDecay;
    settings.mix = 1.0f;
    settings.smart = true;
    settings.strength = strength;
    Stereo wet{ std::vector<float> (dry.left.begin(), dry.left.begin() + (long) samples),
                std::vector<float> (dry.right.begin(), dry.right.begin() + (long) samples) };
    ReverbEngine::forEachChunk (static_cast<int> (samples),
                                [&] (int offset, int n)
                                { engine.processChunk (wet.left.data() + offset, wet.right.data() + offset, n, settings); });
    return wet;
}

// SMART listening to `dry` and cutting a wet that the engine made with no cut: what the engine
// would have put out for that wet (SMART takes the wet one frame ahead of where it is heard).
Stereo cutBySmart (const Stereo& plainWet, const Stereo& dry, size_t samples, double fs, float strength)
{
    SmartHarmonicFilter smart;
    smart.prepare (fs);
    smart.setPublishing (false);
    smart.setSwitch (true, strength);
    // The uncut wet is read `ahead` samples later. Samples past the end of either input stay zero,
    // so both buffers are exactly `samples` long.
    const auto ahead = static_cast<size_t> (smart.getFftSize());
    Stereo wet{ std::vector<float> (samples, 0.0f), std::vector<float> (samples, 0.0f) };
    Stereo heard{ std::vector<float> (samples, 0.0f), std::vector<float> (samples, 0.0f) };
    for (size_t i = 0; i < samples; ++i)
    {
        if (i + ahead < plainWet.left.size())
        {
            wet.left[i] = plainWet.left[i + ahead];
            wet.right[i] = plainWet.right[i + ahead];
        }
        if (i < dry.left.size())
        {
            heard.left[i] = dry.left[i];
            heard.right[i] = dry.right[i];
        }
    }
    Stereo out{ std::vector<float> (samples, 0.0f), std::vector<float> (samples, 0.0f) };
    // Blocks are 256 samples, and the last can be shorter: 1000 samples give 256, 256, 256 and
    // 232.
    for (size_t offset = 0; offset < samples; offset += 256)
    {
        const int n = static_cast<int> (std::min<size_t> (256, samples - offset));
        smart.processBlock (wet.left.data() + offset,
                            wet.right.data() + offset,
                            heard.left.data() + offset,
                            heard.right.data() + offset,
                            out.left.data() + offset,
                            out.right.data() + offset,
                            n);
    }
    return out;
}

// The best any cut made on frames of 2^order samples could do: an ideal mask that knows both
// parts' tails. From the change on, every bin (of frames a quarter apart, square-root Hann in and
// out) where the previous part's tail is the louder is cut by `depthDb` in both tails (the same
// cut, as one filter acts on the whole wet). SMART knows only the dry, so this bounds it.
std::pair<Stereo, Stereo> cutByOracle (const Stereo& previous, const Stereo& current, size_t change, int order, double depthDb)
{
    RealFft fft;
    fft.prepare (order);
    // A hop of a quarter frame, so order 11 gives 2048-sample frames every 512 samples.
    const int n = fft.getSize(), hop = n / 4;
    std::vector<float> window ((size_t) n);
    for (int i = 0; i < n; ++i)
        window[(size_t) i] = static_cast<float> (std::sqrt (0.5 - 0.5 * std::cos (2.0 * M_PI * i / n)));
    const size_t length = previous.left.size();
    // A depth of 20 dB gives a gain of 0.1, and measure passes strength x 20.
    const auto cut = static_cast<float> (std::pow (10.0, -depthDb / 20.0));
    std::pair<Stereo, Stereo> out{ { std::vector<float> (length, 0.0f), std::vector<float> (length, 0.0f) },
                                   { std::vector<float> (length, 0.0f), std::vector<float> (length, 0.0f) } };
    const std::array<const std::vector<float>*, 4> in{ &previous.left, &previous.right, &current.left, &current.right };
    const std::array<std::vector<float>*, 4> to{ &out.first.left, &out.first.right, &out.second.left, &out.second.right };
    std::array<std::vector<float>, 4> spectra;
    std::vector<double> power[2];
    // Starting a full frame before zero means the first samples are covered by as many frames as
    // the middle, so the overlap-add sums evenly from sample 0.
    for (long start = -n; start < (long) length; start += hop)
    {
        for (size_t c = 0; c < in.size(); ++c)
        {
            for (int i = 0; i < n; ++i)
            {
                const long t = start + i;
                fft.time()[i] = t >= 0 && t < (long) length ? (*in[c])[(size_t) t] * window[(size_t) i] : 0.0f;
            }
            fft.forward();
            // All four spectra are kept, because the mask needs every one of them before any is
            // inverted.
            spectra[c].assign (fft.spectrum(), fft.spectrum() + n + 2);
        }
        // A frame counts as after the change once its centre reaches the change, and earlier
        // frames pass uncut.
        const bool afterChange = start + n / 2 >= (long) change;
        for (size_t c = 0; c < in.size(); ++c)
        {
            for (int k = 0; k <= n / 2; ++k)
            {
                double previousPower = 0.0, currentPower = 0.0;
                // Power is summed over left and right, so every channel of both tails gets the
                // same gain for a bin.
                for (size_t side = 0; side < 2; ++side)
                {
                    previousPower +=
                        std::norm (std::complex<double> (spectra[side][(size_t) (2 * k)], spectra[side][(size_t) (2 * k + 1)]));
                    currentPower += std::norm (
                        std::complex<double> (spectra[2 + side][(size_t) (2 * k)], spectra[2 + side][(size_t) (2 * k + 1)]));
                }
                // Only bins where the previous tail is louder are cut.
                const float gain = afterChange && previousPower > currentPower ? cut : 1.0f;
                fft.spectrum()[2 * k] = spectra[c][(size_t) (2 * k)] * gain;
                fft.spectrum()[2 * k + 1] = spectra[c][(size_t) (2 * k + 1)] * gain;
            }
            fft.inverse();
            for (int i = 0; i < n; ++i)
                if (const long t = start + i; t >= 0 && t < (long) length)
                    (*to[c])[(size_t) t] +=
                        0.5f * fft.time()[i] * window[(size_t) i]; // the squared windows, a quarter apart, sum to 2
        }
    }
    return out;
}

// The whole wet with two parts' tails replaced by their cut versions (the wet is linear in the dry).
Stereo
replaced (const Stereo& whole, const Stereo& previous, const Stereo& current, const Stereo& previousCut, const Stereo& currentCut)
{
    // Because the wet is linear, swapping a stem's plain wet for its cut one means adding the
    // difference. Only the first min(whole, stem) samples change.
    Stereo out = whole;
    for (auto [o, p, c, pc, cc] :
         { std::tuple{ &out.left, &previous.left, &current.left, &previousCut.left, &currentCut.left },
           std::tuple{ &out.right, &previous.right, &current.right, &previousCut.right, &currentCut.right } })
        for (size_t i = 0; i < std::min (o->size(), p->size()); ++i)
            (*o)[i] += (*pc)[i] - (*p)[i] + (*cc)[i] - (*c)[i];
    return out;
}

double largestStep (const Stereo& x)
{
    // This is the largest sample-to-sample jump in either channel, which the results keep as the
    // click figure.
    double largest = 0.0;
    for (const auto* channel : { &x.left, &x.right })
        for (size_t i = 1; i < channel->size(); ++i)
            largest = std::max (largest, (double) std::abs ((*channel)[i] - (*channel)[i - 1]));
    return largest;
}

// Spectral flux (the rise of each bin's magnitude from frame to frame) over the magnitudes' sum.
double relativeFlux (const Stereo& x)
{
    // Frames are 2048 samples, a quarter apart. The first frame only sets `last`, and a signal
    // shorter than one frame gives 0.
    FramePower frames (11);
    std::vector<double> last;
    double rise = 0.0, level = 0.0;
    for (long start = 0; start + frames.size() <= (long) x.left.size(); start += frames.size() / 4)
    {
        auto magnitude = frames.at (x, start);
        for (auto& m : magnitude)
            m = std::sqrt (m);
        if (!last.empty())
            for (size_t k = 0; k < magnitude.size(); ++k)
            {
                // Only rises count. A bin going 1, then 3, then 2 adds 2 to rise and 5 to level.
                rise += std::max (0.0, magnitude[k] - last[k]);
                level += magnitude[k];
            }
        last = magnitude;
    }
    return level > 0.0 ? rise / level : 0.0;
}
} // namespace

std::vector<SmartMusicBenchmark::Result>
SmartMusicBenchmark::measure (const Material& material, Algorithm algorithm, const std::vector<float>& strengths, Cutter cutter)
{
    const auto& r = rendered (material);
    // A measuring window lasts at most one second.
    const auto second = static_cast<size_t> (sampleRate);

    std::vector<Result> results;
    // Each result starts with no changes and gains one only at a change that has clashing
    // partials.
    for (float strength : strengths)
        results.push_back ({ material.name, material.instrument, algorithm, strength, {}, 0.0, 0.0, 0.0, 0.0 });

    // The whole passage, for clicks and flux.
    const auto fullPlain = engineWet (r.dry, r.length, sampleRate, algorithm, 0.0f);
    std::vector<Stereo> fullCut;
    for (auto& result : results)
    {
        // An oracle cuts change by change: its whole passage is SMART's, for the clicks and flux only.
        fullCut.push_back (cutBySmart (fullPlain, r.dry, r.length, sampleRate, result.strength));
        result.largestStepOn = largestStep (fullCut.back());
        result.largestStepOff = largestStep (fullPlain);
        result.fluxOn = relativeFlux (fullCut.back());
        result.fluxOff = relativeFlux (fullPlain);
    }

    // The 4096-point frames (order 12) serve the window energies, and the 2048-point frames (order
    // 11) serve the cuts at given times.
    FramePower window (12), instant (11);
    const double windowBinHz = sampleRate / window.size(), instantBinHz = sampleRate / instant.size();
    const int windowBins = window.size() / 2 + 1, instantBinCount = instant.size() / 2 + 1;

    // The first change has no previous notes, so it is skipped. The window ends one second on, at
    // the next change or at the passage end, whichever comes first: with changes at 1 s and 1.5 s
    // at 48 kHz, it runs from 48000 to 72000.
    for (size_t j = 1; j < r.changes.size(); ++j)
    {
        const size_t change = r.changes[j];
        const size_t end =
            std::min ({ change + second, j + 1 < r.changes.size() ? r.changes[j + 1] : change + second, r.length });
        // Any note released at or before the change counts as previous, however long ago it was
        // released. A note counts as current if it started at or before the change and is still
        // held after it.
        const auto isPrevious = [change] (const Rendered::Note& n) { return n.start < change && n.heldEnd <= change; };
        const auto isCurrent = [change] (const Rendered::Note& n) { return n.start <= change && n.heldEnd > change; };

        // The partials that clash: a previous note's, rough against a current note's and on none.
        std::vector<Partial> current, previous;
        // The loudest partial in each group sets the -30 dB floor for which partials are kept.
        double loudestCurrent = 0.0, loudestPrevious = 0.0;
        for (const auto& note : r.notes)
            for (const auto& p : note.partials)
            {
                if (isCurrent (note))
                    loudestCurrent = std::max (loudestCurrent, p.amplitude);
                else if (isPrevious (note))
                    loudestPrevious = std::max (loudestPrevious, p.amplitude);
            }
        for (const auto& note : r.notes)
            for (const auto& p : note.partials)
            {
                if (isCurrent (note) && p.amplitude >= loudestCurrent * 0.0316) // -30 dB
                    current.push_back (p);
                else if (isPrevious (note) && p.amplitude >= loudestPrevious * 0.0316)
                    previous.push_back (p);
            }
        std::vector<double> clashHz;
        for (const auto& p : previous)
        {
            bool onACurrentPartial = false;
            double rough = 0.0;
            for (const auto& q : current)
            {
                // A partial counts as shared when it lies within 2 Hz or 0.6 % of a current
                // partial, whichever is larger: 2 Hz at 220 Hz, 6 Hz at 1 kHz.
                onACurrentPartial = onACurrentPartial || std::abs (p.hz - q.hz) < std::max (2.0, 0.006 * p.hz);
                rough = std::max (rough, roughness (p.hz, q.hz));
            }
            // A partial within 1 % of one already listed is counted once, so the same pitch from
            // several released notes is not measured twice.
            const bool known =
                std::any_of (clashHz.begin(), clashHz.end(), [&] (double hz) { return std::abs (hz - p.hz) < 0.01 * hz; });
            // A partial is kept only when it is not shared and its roughness against some current
            // partial reaches at least half the curve's peak.
            if (!onACurrentPartial && rough >= 0.5 && !known)
                clashHz.push_back (p.hz);
        }
        if (clashHz.empty())
            continue;

        // The extra 2048 samples cover the last 4096-point measuring frame, whose centre can sit
        // at `end`, so the frame runs half its length past it.
        const size_t stemLength = end + (size_t) instant.size();
        // The stems are mixed apart so that each gets its own engine pass and its own cut.
        const auto previousDry = r.mix (isPrevious, stemLength);
        const auto currentDry = r.mix (isCurrent, stemLength);
        const auto previousPlain = engineWet (previousDry, stemLength, sampleRate, algorithm, 0.0f);
        const auto currentPlain = engineWet (currentDry, stemLength, sampleRate, algorithm, 0.0f);

        // The frames of the measuring window: from the change, while their centre is before its end.
        std::vector<long> frames;
        // Frames step by 512 samples while their centre stays at or before `end`. At least one
        // frame is taken even when the window is shorter than half a frame. A 24000-sample window
        // gives 43 frames.
        for (auto start = (long) change; start + window.size() / 2 <= (long) end || frames.empty(); start += window.size() / 8)
            frames.push_back (start);

        const auto clashBins = binsAround (clashHz, windowBinHz, windowBins);
        std::vector<double> currentHz;
        for (const auto& q : current)
            currentHz.push_back (q.hz);
        const auto currentBins = binsAround (currentHz, windowBinHz, windowBins);
        std::vector<double> lowHz;
        // The low set may be empty, in which case lowClashCutDb is NaN.
        std::copy_if (
            clashHz.begin(), clashHz.end(), std::back_inserter (lowHz), [] (double hz) { return hz >= 110.0 && hz <= 250.0; });
        const auto lowBins = binsAround (lowHz, windowBinHz, windowBins);
        std::vector<std::vector<int>> partialBins;
        for (double hz : clashHz)
            partialBins.push_back (binsAround ({ hz }, windowBinHz, windowBins));

        // The tails' energies over the measuring window: the previous part's at the clashing
        // partials (all, low, each), the current part's at its partials, and the whole wet's but
        // the clashing partials.
        struct Energies
        {
            double clash = 0.0, low = 0.0, current = 0.0, rest = 0.0;
            std::vector<double> partial;
        };
        // rest is the whole wet's energy in every bin except the clash bins. `p` is used fully
        // before the next window.at call overwrites it.
        const auto energies = [&] (const Stereo& previousTail, const Stereo& currentTail, const Stereo& wholeTail)
        {
            Energies e;
            e.partial.assign (clashHz.size(), 0.0);
            for (long start : frames)
            {
                const auto& p = window.at (previousTail, start);
                e.clash += sumOver (p, clashBins);
                e.low += sumOver (p, lowBins);
                for (size_t i = 0; i < clashHz.size(); ++i)
                    e.partial[i] += sumOver (p, partialBins[i]);
                e.current += sumOver (window.at (currentTail, start), currentBins);
                const auto& f = window.at (wholeTail, start);
                e.rest += std::accumulate (f.begin(), f.end(), 0.0) - sumOver (f, clashBins);
            }
            return e;
        };
        // SMART off: the same for every strength.
        const auto off = energies (previousPlain, currentPlain, fullPlain);
        // clashHz is not empty here, so a maximum exists, and it sets the 40 dB floor for counting
        // partials.
        const double loudestClash = *std::max_element (off.partial.begin(), off.partial.end());

        for (size_t s = 0; s < results.size(); ++s)
        {
            const float strength = results[s].strength;
            Stereo previousCut, currentCut;
            if (cutter == Cutter::smart)
            {
                // SMART listens to the whole dry, not just the stem's dry, as it would in the
                // plug-in.
                previousCut = cutBySmart (previousPlain, r.dry, stemLength, sampleRate, strength);
                currentCut = cutBySmart (currentPlain, r.dry, stemLength, sampleRate, strength);
            }
            else
                std::tie (previousCut, currentCut) =
                    cutByOracle (previousPlain, currentPlain, change, cutter == Cutter::oracle2048 ? 11 : 13, strength * 20.0);
            // For an oracle, the whole cut wet is the plain whole with both stems swapped for
            // their cut versions.
            const auto wholeCut =
                cutter == Cutter::smart ? fullCut[s] : replaced (fullPlain, previousPlain, currentPlain, previousCut, currentCut);
            const auto on = energies (previousCut, currentCut, wholeCut);

            Change measured;
            measured.seconds = (double) change / sampleRate;
            measured.windowSeconds = (double) (end - change) / sampleRate;
            // clashCut and lowClashCut measure cuts that are wanted. protectedLoss and dip measure
            // what the current notes and the rest of the wet lose.
            measured.clashCutDb = decibels (off.clash, on.clash);
            measured.lowClashCutDb = lowBins.empty() ? notANumber : decibels (off.low, on.low);
            measured.protectedLossDb = decibels (off.current, on.current);
            measured.dipDb = decibels (off.rest, on.rest);
            for (size_t i = 0; i < clashHz.size(); ++i)
                if (off.partial[i] >= loudestClash * 1.0e-4) // within 40 dB of the loudest
                {
                    ++measured.clashPartials;
                    // A partial counts as cut by 10 dB once its energy falls to a tenth or less.
                    if (decibels (off.partial[i], on.partial[i]) >= 10.0)
                        ++measured.partialsCutBy10dB;
                }
            // These bins are spaced for the 2048-point frames, not the 4096-point ones.
            const auto instantBins = binsAround (clashHz, instantBinHz, instantBinCount);
            for (size_t t = 0; t < cutTimes.size(); ++t)
            {
                // Each cut time gives a 2048-sample frame centred that far after the change. A
                // frame that would reach past `end` stays NaN: with a 12000-sample window, a
                // centre 12000 samples in is skipped.
                const auto centre = change + static_cast<size_t> (cutTimes[t] * sampleRate);
                measured.cutAtDb[t] = notANumber;
                if (centre + (size_t) instant.size() / 2 > end)
                    continue;
                const auto start = (long) centre - instant.size() / 2;
                // Only the previous tail is compared here, and only at the clashing bins.
                const double uncut = sumOver (instant.at (previousPlain, start), instantBins);
                measured.cutAtDb[t] = decibels (uncut, sumOver (instant.at (previousCut, start), instantBins));
            }
            results[s].changes.push_back (measured);
        }
    }
    return results;
}

namespace
{
// The mean is taken over finite figures only, and if none is finite the result is NaN.
template <typename Figure>
double meanOf (const std::vector<SmartMusicBenchmark::Change>& changes, Figure&& figure)
{
    double sum = 0.0;
    int count = 0;
    for (const auto& c : changes)
        if (const double value = figure (c); std::isfinite (value))
        {
            sum += value;
            ++count;
        }
    return count > 0 ? sum / count : notANumber;
}
} // namespace

double SmartMusicBenchmark::Result::meanClashCutDb() const
{
    return meanOf (changes, [] (const Change& c) { return c.clashCutDb; });
}
double SmartMusicBenchmark::Result::meanCutAtDb (size_t t) const
{
    return meanOf (changes, [t] (const Change& c) { return c.cutAtDb[t]; });
}
double SmartMusicBenchmark::Result::meanLowClashCutDb() const
{
    return meanOf (changes, [] (const Change& c) { return c.lowClashCutDb; });
}
double SmartMusicBenchmark::Result::meanProtectedLossDb() const
{
    return meanOf (changes, [] (const Change& c) { return c.protectedLossDb; });
}
double SmartMusicBenchmark::Result::meanDipDb() const
{
    return meanOf (changes, [] (const Change& c) { return c.dipDb; });
}
// Counts are pooled across changes, so one of one and none of three give 0.25, not 0.5.
double SmartMusicBenchmark::Result::shareCutBy10dB() const
{
    int all = 0, cut = 0;
    for (const auto& c : changes)
    {
        all += c.clashPartials;
        cut += c.partialsCutBy10dB;
    }
    return all > 0 ? (double) cut / all : notANumber;
}

// Changes from every result are pooled. cutAt100msDb reads the second cut time, and the share is
// pooled the same way as in shareCutBy10dB.
BenchmarkSummary summarise (const std::vector<SmartMusicBenchmark::Result>& results)
{
    std::vector<SmartMusicBenchmark::Change> all;
    int partials = 0, cut = 0;
    for (const auto& r : results)
        for (const auto& c : r.changes)
        {
            all.push_back (c);
            partials += c.clashPartials;
            cut += c.partialsCutBy10dB;
        }
    BenchmarkSummary s;
    s.clashCutDb = meanOf (all, [] (const auto& c) { return c.clashCutDb; });
    s.cutAt100msDb = meanOf (all, [] (const auto& c) { return c.cutAtDb[1]; });
    s.lowClashCutDb = meanOf (all, [] (const auto& c) { return c.lowClashCutDb; });
    s.protectedLossDb = meanOf (all, [] (const auto& c) { return c.protectedLossDb; });
    s.dipDb = meanOf (all, [] (const auto& c) { return c.dipDb; });
    s.shareCutBy10dB = partials > 0 ? (double) cut / partials : notANumber;
    return s;
}
