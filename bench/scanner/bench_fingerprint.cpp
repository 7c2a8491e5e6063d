// Accuracy and speed of the fingerprint engine on generated fingers: score distributions, false
// match and non-match rates at every level, the equal error rate, extraction time, comparisons
// per second and one 1:N search over a full template library.
//   bench_fingerprint [--fingers N] [--impressions M] [--threads T] [--period MIN MAX]
//                     [--rotation DEGREES] [--shift PIXELS] [--distortion PIXELS] [--noise SIGMA]
//                     [--partial SHARE] [--alt] [benchmark options]
// --alt (the default of bench_fingerprint_alt) takes the fingers from the second, independent
// generator instead, so the figures show whether the engine is tuned to the first one only.

#include "FeatureCodec.h"
#include "FeatureExtractor.h"
#include "Impression.h"
#include "MasterFinger.h"
#include "PhaseFinger.h"
#include "PhasePress.h"
#include "Matcher.h"
#include "ScannerFeature.h"

#ifdef CHRONEX_HAVE_BENCHMARK
#include <benchmark/benchmark.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace fpengine;
using Clock = std::chrono::steady_clock;

namespace {

// One generated press with what is known and what was found: the finger index decides whether a
// pair is genuine, the impression carries the generator's own minutiae, and the extraction and the
// encoded feature are filled in later by the timed loop.
struct Sample
{
    int finger;
    fpsynth::Impression impression;
    ScannerFeature feature;
    Extraction extraction;
};

// Calls fn(i) once for each i from 0 to n - 1. The workers draw the next index from one atomic
// counter, so a slow item does not hold up the others. All threads share one fn and run in no
// fixed order, so fn may write just to data belonging to its own i. The join makes the results
// complete on return and keeps the captured references valid. At least one thread is needed, or
// nothing runs.
template<typename Fn>
void parallelFor(int n, int threads, Fn fn)
{
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < n; i = next++)
                fn(i);
        });
    for (std::thread& th : pool)
        th.join();
}

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Counts scores in steps of five and leaves empty steps out: 87 falls in bucket 17, printed as
// 85-89, and 100 has bucket 20 to itself. The percentage is computed for filled buckets alone, so
// an empty list causes no division by zero.
void printHistogram(const char* title, const std::vector<int>& scores)
{
    int buckets[21] = {};
    for (int s : scores)
        ++buckets[std::clamp(s / 5, 0, 20)];
    std::printf("%s (%zu comparisons)\n", title, scores.size());
    for (int b = 0; b <= 20; ++b) {
        if (!buckets[b])
            continue;
        std::printf("  score %3d-%3d: %8d  %7.3f %%\n", b * 5, b == 20 ? 100 : b * 5 + 4, buckets[b],
                    100.0 * buckets[b] / double(scores.size()));
    }
}

// Minutiae found near a known one (8 px, 30 degrees) and found ones near none.
void minutiaeRecall(const std::vector<Sample>& samples)
{
    long truth = 0, found = 0, extracted = 0, spurious = 0;
    for (const Sample& s : samples) {
        const auto& t = s.impression.minutiae;
        const auto& e = s.extraction.minutiae;
        truth += long(t.size());
        extracted += long(e.size());
        // A known point counts as found once an extracted one lies within 8 px, tested as a
        // squared distance of at most 64 to avoid a root: an offset of (5, 6) gives 61 and counts,
        // (6, 6) gives 72 and does not. The break keeps a point with several neighbours from being
        // counted twice. Points are not paired off, so one extracted point can serve several known
        // ones.
        for (const auto& a : t)
            for (const auto& b : e)
                if ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) <= 64.f) {
                    ++found;
                    break;
                }
        // The reverse direction: an extracted point with no known point within the same distance
        // is spurious. Found and spurious points are therefore counted from different sets and
        // need not add up to either total.
        for (const auto& b : e) {
            bool any = false;
            for (const auto& a : t)
                any = any || (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) <= 64.f;
            spurious += !any;
        }
    }
    std::printf("Minutiae: %.1f known and %.1f extracted per image; %.1f %% of known found, %.1f %% of extracted near none\n",
                double(truth) / samples.size(), double(extracted) / samples.size(), 100.0 * found / std::max(1L, truth),
                100.0 * spurious / std::max(1L, extracted));
}

// These live outside main so that the benchmark lambdas without captures can reach them. main
// fills them before the benchmarks run.
std::vector<ScannerFeature> g_library;
ScannerFeature g_probe;
ScannerFeature g_other;
ScannerFeature g_searchProbe;

} // namespace

int main(int argc, char** argv)
{
    // hardware_concurrency() may return 0 when the number is unknown; the lower limit of 1 keeps
    // parallelFor working.
    int fingers = 100, impressions = 8, threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Collects the arguments not recognised below, with the program name first, in the shape of an
    // argv for the benchmark library.
    std::vector<char*> rest{argv[0]};
    fpsynth::MasterOptions masterOptions;
    fpsynth::ImpressionOptions pressOptions;
#ifdef CHRONEX_BENCH_ALT_GENERATOR
    bool alt = true;
#else
    bool alt = false;
#endif
    // An option is taken here just when its values follow; otherwise it lands in rest. The lower
    // limits of two fingers and two impressions guarantee at least one impostor and one genuine
    // pair, which the rates below divide by.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--period") && i + 2 < argc) {
            masterOptions.minPeriod = float(std::atof(argv[++i]));
            masterOptions.maxPeriod = float(std::atof(argv[++i]));
        } else if (!std::strcmp(argv[i], "--rotation") && i + 1 < argc)
            pressOptions.maxRotationDegrees = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--shift") && i + 1 < argc)
            pressOptions.maxShift = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--distortion") && i + 1 < argc)
            pressOptions.distortion = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--noise") && i + 1 < argc)
            pressOptions.noise = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--partial") && i + 1 < argc)
            pressOptions.partialChance = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--alt"))
            alt = true;
        else if (!std::strcmp(argv[i], "--fingers") && i + 1 < argc)
            fingers = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--impressions") && i + 1 < argc)
            impressions = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    fpsynth2::PhaseOptions altMaster;
    fpsynth2::PressOptions altPress;
    if (alt) {
        // A period still equal to the first generator's default is treated as not given, and the
        // second generator keeps its own. Typing that default value explicitly has the same effect
        // as leaving the option out.
        altMaster.minPeriod = masterOptions.minPeriod == fpsynth::MasterOptions{}.minPeriod ? altMaster.minPeriod : masterOptions.minPeriod;
        altMaster.maxPeriod = masterOptions.maxPeriod == fpsynth::MasterOptions{}.maxPeriod ? altMaster.maxPeriod : masterOptions.maxPeriod;
        // Rotation and the share of partial presses are copied even when not given, so both
        // generators use the same values for them. Drag, noise and shift below are carried over
        // just when they differ from the first generator's defaults.
        altPress.maxRotationDegrees = pressOptions.maxRotationDegrees;
        altPress.partialChance = pressOptions.partialChance;
        if (pressOptions.distortion != fpsynth::ImpressionOptions{}.distortion)
            altPress.maxDrag = pressOptions.distortion;
        if (pressOptions.noise != fpsynth::ImpressionOptions{}.noise)
            altPress.noise = pressOptions.noise;
        if (pressOptions.maxShift != fpsynth::ImpressionOptions{}.maxShift)
            altPress.maxShift = pressOptions.maxShift;
        std::printf("Second generator (phase model): %d fingers x %d impressions, %d threads; ridge period %.1f-%.1f px, "
                    "rotation up to %.0f degrees, shift up to %.0f px, skin drag up to %.1f px, noise up to %.0f, "
                    "%.0f %% partial presses\n",
                    fingers, impressions, threads, altMaster.minPeriod, altMaster.maxPeriod, altPress.maxRotationDegrees,
                    altPress.maxShift, altPress.maxDrag, altPress.noise, 100 * altPress.partialChance);
    } else {
        std::printf("Generated set: %d fingers x %d impressions, %d threads; ridge period %.1f-%.1f px, rotation up to "
                    "%.0f degrees, shift up to %.0f px, distortion up to %.1f px, noise up to %.0f, %.0f %% partial presses\n",
                    fingers, impressions, threads, masterOptions.minPeriod, masterOptions.maxPeriod,
                    pressOptions.maxRotationDegrees, pressOptions.maxShift, pressOptions.distortion, pressOptions.noise,
                    100 * pressOptions.partialChance);
    }

    const auto t0 = Clock::now();
    // Sized in advance so that the threads can each write their own element without the vector
    // moving. Presses of one finger lie together: with 8 impressions, index 19 is finger 19 / 8 =
    // 2, press 19 % 8 = 3.
    std::vector<Sample> samples(std::size_t(fingers) * impressions);
    if (alt) {
        std::vector<fpsynth2::PhaseFinger> masters(fingers);
        // The first parallelFor has joined its threads before the second starts, so the masters
        // are complete when the presses read them. The number passed in depends on the finger
        // index alone, not on the thread that handles it.
        parallelFor(fingers, threads, [&](int f) { masters[f] = fpsynth2::PhaseFinger::generate(5000 + f, altMaster); });
        parallelFor(int(samples.size()), threads, [&](int i) {
            const fpsynth2::PhasePress p = fpsynth2::PhasePress::generate(masters[i / impressions], i % impressions, altPress);
            // Copies the press into the first generator's impression type, so extraction, recall
            // and the pair statistics below need no second version. Skins other than dry and wet
            // become normal pressure.
            fpsynth::Impression& imp = samples[i].impression;
            samples[i].finger = i / impressions;
            imp.pixels = p.pixels;
            for (const fpsynth2::PhaseMinutia& m : p.minutiae)
                imp.minutiae.push_back({m.x, m.y, m.angle, m.type});
            imp.partial = p.partial;
            imp.pressure = p.skin == fpsynth2::Skin::Dry ? fpsynth::Pressure::Dry
                         : p.skin == fpsynth2::Skin::Wet ? fpsynth::Pressure::Wet : fpsynth::Pressure::Normal;
        });
    } else {
        std::vector<fpsynth::MasterFinger> masters(fingers);
        parallelFor(fingers, threads, [&](int f) { masters[f] = fpsynth::MasterFinger::generate(1000 + f, masterOptions); });
        parallelFor(int(samples.size()), threads, [&](int i) {
            samples[i].finger = i / impressions;
            samples[i].impression = fpsynth::Impression::generate(masters[i / impressions], i % impressions, pressOptions);
        });
    }
    const auto t1 = Clock::now();
    std::printf("Generation: %.1f s\n", seconds(t0, t1));

    // Extraction, timed on one thread.
    const auto e0 = Clock::now();
    // Runs serially so that the time divided by the number of images is the cost on one core. It
    // includes encoding as well as extraction. Images of too low quality are counted but stay in
    // the set, so they take part in the pairs and influence the error rates.
    int unusable = 0;
    for (Sample& s : samples) {
        s.extraction = FeatureExtractor::extract(s.impression.pixels.data(), fpsynth::Impression::kWidth,
                                                 fpsynth::Impression::kHeight);
        FeatureCodec::encode(s.extraction.minutiae, s.extraction.quality, s.feature);
        unusable += s.feature.quality() < kUsableQuality;
    }
    const auto e1 = Clock::now();
    std::printf("Feature extraction: %.2f ms per image (one core); %d of %zu images gave no usable feature\n",
                1000 * seconds(e0, e1) / samples.size(), unusable, samples.size());
    minutiaeRecall(samples);

    // All genuine and impostor pairs.
    std::vector<std::pair<int, int>> genuinePairs, impostorPairs;
    // Visits each unordered pair once, as b starts after a. With 100 fingers of 8 presses there
    // are 800 * 799 / 2 = 319600 pairs: 100 * 28 = 2800 genuine ones and 316800 impostors.
    for (int a = 0; a < int(samples.size()); ++a)
        for (int b = a + 1; b < int(samples.size()); ++b)
            (samples[a].finger == samples[b].finger ? genuinePairs : impostorPairs).emplace_back(a, b);
    // Score k belongs to pair k of the matching list. The breakdown at level 9 and the pre-check
    // statistics below rely on this shared index, so neither list may be sorted or filtered on its
    // own.
    std::vector<int> genuine(genuinePairs.size()), impostor(impostorPairs.size());
    parallelFor(int(genuinePairs.size()), threads, [&](int k) {
        genuine[k] = Matcher::compare(samples[genuinePairs[k].first].feature, samples[genuinePairs[k].second].feature);
    });
    // Just the impostor comparisons are timed; this span gives the rate on several threads printed
    // further down.
    const auto m0 = Clock::now();
    parallelFor(int(impostorPairs.size()), threads, [&](int k) {
        impostor[k] = Matcher::compare(samples[impostorPairs[k].first].feature, samples[impostorPairs[k].second].feature);
    });
    const auto m1 = Clock::now();
    printHistogram("Genuine scores", genuine);
    printHistogram("Impostor scores", impostor);

    std::printf("Level  threshold  false non-match  false match\n");
    for (int level = Matcher::kMinLevel; level <= Matcher::kMaxLevel; ++level) {
        const int t = Matcher::threshold(level);
        // A score equal to the threshold counts as a match, so misses use less-than and false
        // matches use at-least. Mixing the two up would count scores on the limit twice or not at
        // all.
        const long fnm = std::count_if(genuine.begin(), genuine.end(), [t](int s) { return s < t; });
        const long fm = std::count_if(impostor.begin(), impostor.end(), [t](int s) { return s >= t; });
        std::printf("  %d    %5d      %7.3f %%        %.2e (%ld of %zu)\n", level, t, 100.0 * fnm / genuine.size(),
                    double(fm) / impostor.size(), fm, impostor.size());
    }
    {
        // Which presses the false non-matches at level 9 involve.
        const int t = Matcher::threshold(Matcher::kMaxLevel);
        // The causes overlap and may add up to more than the total: a pair with one dry and one
        // partial press raises both counts. Two dry presses in one pair still count as one dry
        // case, because the conditions are joined before adding.
        int total = 0, partial = 0, dry = 0, wet = 0, fewMinutiae = 0;
        for (std::size_t k = 0; k < genuine.size(); ++k) {
            if (genuine[k] >= t)
                continue;
            ++total;
            const Sample& a = samples[genuinePairs[k].first];
            const Sample& b = samples[genuinePairs[k].second];
            partial += a.impression.partial || b.impression.partial;
            dry += a.impression.pressure == fpsynth::Pressure::Dry || b.impression.pressure == fpsynth::Pressure::Dry;
            wet += a.impression.pressure == fpsynth::Pressure::Wet || b.impression.pressure == fpsynth::Pressure::Wet;
            fewMinutiae += std::min(a.feature.bytes[4], b.feature.bytes[4]) < 20;
        }
        std::printf("False non-matches at level 9: %d; involving a partial press %d, a dry one %d, a wet one %d, "
                    "one with under 20 minutiae %d\n", total, partial, dry, wet, fewMinutiae);
    }
    double eer = 1, eerAt = 0;
    // Tries each whole threshold and keeps the one whose larger error rate is smallest. If 30
    // gives 1 % misses and 3 % false matches, 31 gives 2 % and 2 %, and 32 gives 4 % and 1 %, the
    // result is 2 % at 31. Where the curves cross between two whole scores this is the nearest
    // value from above. On a tie the lower threshold stays.
    for (int t = 0; t <= 101; ++t) {
        const double fnmr = double(std::count_if(genuine.begin(), genuine.end(), [t](int s) { return s < t; })) / genuine.size();
        const double fmr = double(std::count_if(impostor.begin(), impostor.end(), [t](int s) { return s >= t; })) / impostor.size();
        if (std::max(fnmr, fmr) < eer) {
            eer = std::max(fnmr, fmr);
            eerAt = t;
        }
    }
    std::printf("Equal error rate: %.3f %% (at score %.0f)\n", 100 * eer, eerAt);
    {
        // Works on a copy because the impostor scores must keep their pairing order. Sorting
        // through reverse iterators puts the highest score first.
        std::vector<int> sorted = impostor;
        std::sort(sorted.rbegin(), sorted.rend());
        for (double rate : {1e-3, 1e-4, 1e-5}) {
            // Allows k impostors at the wanted rate and sets the threshold one above the score at
            // index k, so at most k scores reach it. For 316800 pairs and a rate of 1e-4, k is 31
            // and the threshold lies just above the 32nd highest score. Equal scores there can
            // make the real rate lower than asked.
            const std::size_t k = std::size_t(rate * sorted.size());
            // Leaves out rates the set is too small to show: 40000 pairs at 1e-5 would mean 0.4
            // false matches. From 0.5 upwards k may still be 0, which places the threshold above
            // the highest impostor score.
            if (k >= sorted.size() || (k == 0 && rate * sorted.size() < 0.5))
                continue;
            const int t = sorted[k] + 1;
            const double fnmr = double(std::count_if(genuine.begin(), genuine.end(), [t](int s) { return s < t; })) / genuine.size();
            std::printf("False non-match rate at a false match rate of %.0e: %.3f %% (score %d)\n", rate, 100 * fnmr, t);
        }
        // One above the highest impostor score, so no impostor pair of this set is accepted. The
        // percentage is what that strictness costs in genuine pairs.
        const int t = sorted[0] + 1;
        std::printf("False non-match rate above the highest impostor score %d: %.3f %%\n", sorted[0],
                    100.0 * std::count_if(genuine.begin(), genuine.end(), [t](int s) { return s < t; }) / genuine.size());
    }

    // Speed of single comparisons on one core.
    const int timedPairs = std::min<int>(int(impostorPairs.size()), 200000);
    const auto c0 = Clock::now();
    // The sum is printed near the end, which keeps the compiler from dropping comparisons whose
    // results are otherwise unused.
    long sink = 0;
    for (int k = 0; k < timedPairs; ++k)
        sink += Matcher::compare(samples[impostorPairs[k].first].feature, samples[impostorPairs[k].second].feature);
    const auto c1 = Clock::now();
    std::printf("Comparisons: %.0f per second on one core (1:1, impostor pairs; %.0f per second on %d threads)\n",
                timedPairs / seconds(c0, c1), impostorPairs.size() / seconds(m0, m1), threads);

    // 1:N over a full library of 10,000 features of other fingers.
    constexpr int kLibrary = 10000;
    g_library.resize(kLibrary);
    // Finger 0 is left out because its presses are the probes of the searches below; any hit in
    // the library is then a wrong owner. Unusable features are left out too.
    std::vector<int> others;
    for (int i = 0; i < int(samples.size()); ++i)
        if (samples[i].finger != 0 && samples[i].feature.isUsable())
            others.push_back(i);
    // Repeats the available features in turn until the library is full. With 792 usable ones,
    // entry 792 is again the first, and each appears 12 or 13 times.
    for (int i = 0; i < kLibrary; ++i)
        g_library[i] = samples[others[i % others.size()]].feature;
    g_probe = samples[0].feature;
    // Sample indexes below impressions are the presses of finger 0, so the limit keeps the probes
    // from running on into finger 1.
    const int searches = std::min(impressions, 8);
    const auto n0 = Clock::now();
    int wrong = 0;
    for (int k = 0; k < searches; ++k) {
        const auto s0 = Clock::now();
        // bestMatch gives the position of the hit, and a negative value means none; a hit at
        // position 0 therefore has to count as well.
        wrong += Matcher::bestMatch(samples[k].feature, g_library.data(), kLibrary, Matcher::kMaxLevel) >= 0;
        std::printf("  probe %d (%d minutiae): %.2f ms\n", k, samples[k].feature.bytes[4], 1000 * seconds(s0, Clock::now()));
    }
    const auto n1 = Clock::now();
    std::printf("1:N search over %d features: %.2f ms on one core (%d of %d searches found a wrong owner)\n", kLibrary,
                1000 * seconds(n0, n1) / searches, wrong, searches);
    {
        // prepare() must run first, as mayMatch reads both the probe and the index that it sets
        // up. The probe is prepared once and then used against the whole library, outside the
        // timed loops.
        Matcher::Search s;
        s.prepare(samples[0].feature);
        const auto q0 = Clock::now();
        int passed = 0;
        for (int i = 0; i < kLibrary; ++i)
            passed += Matcher::mayMatch(s.probe, *s.index, g_library[i]);
        const auto q1 = Clock::now();
        const auto q2 = Clock::now();
        // Repeats the pre-check and adds the full comparison for what passes. The difference from
        // the first loop is the cost of the comparisons: 2.0 ms here and 1.5 ms there leave 0.5 ms
        // for them.
        int full = 0;
        for (int i = 0; i < kLibrary; ++i)
            if (Matcher::mayMatch(s.probe, *s.index, g_library[i]))
                full += Matcher::compare(s.probe, g_library[i], Matcher::threshold(9)) > 0;
        const auto q3 = Clock::now();
        std::printf("  pre-check and full comparison of those passing: %.2f ms (%d scored)\n", 1000 * seconds(q2, q3), full);
        std::printf("  of which the pre-check over %d features: %.2f ms (%d passed; index of %d entries)\n", kLibrary,
                    1000 * seconds(q0, q1), passed, s.index->count);
    }
    // Another press of the probe's finger that matches it 1:1, placed last in the library.
    int other = -1;
    // Starts at 1 because press 0 is the probe itself. It stops at the first press that matches,
    // and if none does, other stays -1 and the check below is skipped.
    for (int k = 1; k < impressions && other < 0; ++k)
        if (Matcher::matches(g_probe, samples[k].feature, Matcher::kMaxLevel))
            other = k;
    if (other > 0) {
        // Replaces the last entry, so a search has to pass the other 9999 before it reaches the
        // right finger. This must come after the searches above, which count each hit as wrong and
        // need a library without finger 0.
        g_library[kLibrary - 1] = samples[other].feature;
        const int found = Matcher::bestMatch(g_probe, g_library.data(), kLibrary, Matcher::kMaxLevel);
        std::printf("1:N with the finger enrolled last: found at %d (expected %d)\n", found, kLibrary - 1);
    }
    std::printf("(checksum %ld)\n", sink);
    {
        // The 1:N pre-check must let every genuine pair through and stop most impostors.
        long gPass = 0, iPass = 0, gAccepted = 0, gFound = 0;
        // Reuses the genuine scores computed earlier instead of comparing again. gFound counts
        // pairs that both pass the pre-check and reach the level, so its share of gAccepted shows
        // what the pre-check loses: 1990 of 2000 gives 99.5 %.
        const int t9 = Matcher::threshold(Matcher::kMaxLevel);
        for (std::size_t k = 0; k < genuinePairs.size(); ++k) {
            Matcher::Search s;
            s.prepare(samples[genuinePairs[k].first].feature);
            const bool pass = Matcher::mayMatch(s.probe, *s.index, samples[genuinePairs[k].second].feature);
            gPass += pass;
            gAccepted += genuine[k] >= t9;
            gFound += pass && genuine[k] >= t9;
        }
        // Capped because each pair prepares a search of its own. The pairs are ordered by their
        // first sample, so in a larger set the cap takes its probes from the low finger numbers.
        const std::size_t ni = std::min<std::size_t>(impostorPairs.size(), 100000);
        for (std::size_t k = 0; k < ni; ++k) {
            Matcher::Search s;
            s.prepare(samples[impostorPairs[k].first].feature);
            iPass += Matcher::mayMatch(s.probe, *s.index, samples[impostorPairs[k].second].feature);
        }
        std::printf("1:N pre-check passes %.2f %% of genuine and %.2f %% of impostor pairs; a 1:N search finds %.2f %% of the genuine pairs that match 1:1 at level 9\n",
                    100.0 * gPass / genuinePairs.size(), 100.0 * iPass / ni, 100.0 * gFound / std::max(1L, gAccepted));
    }

#ifdef CHRONEX_HAVE_BENCHMARK
    // Index impressions is the first press of finger 1, which makes the timed 1:1 comparison with
    // g_probe an impostor pair.
    g_other = samples[impressions].feature;
    // A finger the library holds only once, at its end: the search's usual case.
    g_searchProbe = samples[2].feature;
    int bargc = int(rest.size());
    // This lambda refers to the samples in main, which is valid because the benchmarks run before
    // main returns. A new feature object is made in each pass.
    benchmark::RegisterBenchmark("Extraction", [&](benchmark::State& st) {
        for (auto _ : st) {
            ScannerFeature f;
            benchmark::DoNotOptimize(FeatureExtractor::makeFeature(samples[0].impression.pixels.data(), 200, 260, f));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compare1to1", [](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(Matcher::compare(g_probe, g_other));
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Search1toN_10000", [](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(Matcher::bestMatch(g_searchProbe, g_library.data(), kLibrary, Matcher::kMaxLevel));
    })->Unit(benchmark::kMillisecond);
    // Registration has to come before the run. Initialize receives the collected arguments and
    // takes its own options out of them, adjusting bargc to match.
    benchmark::Initialize(&bargc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#endif
    return 0;
}
