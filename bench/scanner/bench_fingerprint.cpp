// Accuracy and speed of the fingerprint engine on generated fingers, for two sets side by side:
// the presses as the generator has always made them ("standard") and presses with strong
// elastic skin distortion and few-minutiae arches ("elastic"); both have partial, dry and wet
// presses. Every ordered pair of presses is compared (a press of each finger against every
// other). Printed: extraction time and the share of known minutiae found, false match and
// non-match rates at every level, the equal error rate, where the false non-matches lie, the
// 1:N pre-check's recall and the time of a 1:N search over a full library of 10,000 features.
//   bench_fingerprint [--fingers N] [--impressions M] [--threads T] [--period MIN MAX]
//                     [--rotation DEGREES] [--shift PIXELS] [--distortion PIXELS] [--noise SIGMA]
//                     [--partial SHARE] [--alt] [--accuracy-only] [benchmark options]
// --accuracy-only leaves out the one-core timings (extraction, single comparisons, 1:N search)
// for a quicker run when only the rates are wanted.
// --alt (the default of bench_fingerprint_alt) takes the fingers from the second, independent
// generator instead, so the figures show whether the engine is tuned to the first one only.

#include "FeatureCodec.h"
#include "FeatureExtractor.h"
#include "FingerImage.h"
#include "Impression.h"
#include "MasterFinger.h"
#include "Matcher.h"
#include "PhaseFinger.h"
#include "PhasePress.h"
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
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace fpengine;
using Clock = std::chrono::steady_clock;

namespace {

// The order of the values matters: printMisses() sorts the two skins of a pair by it, so normal
// against dry and dry against normal share the key "normal with dry".
enum class Skin { Normal, Dry, Wet };

// A minutia the generator placed, in pixels of the press. pairResidual() takes equal ids in two
// presses of a finger as the same point and so needs no matching of its own.
struct Truth
{
    float x, y;
    int id;
};

// One press on its way through the program: a generator fills the fields down to truth, main()
// extracts the minutiae from pixels and encodes them into feature, and measure() reads the
// outcome. truth goes to neither the extractor nor the matcher; it serves to judge them.
struct Press
{
    int finger = 0;
    bool arch = false;
    bool partial = false;
    Skin skin = Skin::Normal;
    std::vector<std::uint8_t> pixels;
    std::vector<Truth> truth;
    ScannerFeature feature;
    Extraction extraction;
};

// presses holds fingers x impressions entries, with the presses of a finger side by side: with 8
// impressions, entry 19 is impression 3 of finger 2. measure() relies on that order to find a
// finger's first press.
struct PressSet
{
    std::string name;
    int fingers = 0;
    int impressions = 0;
    std::vector<Press> presses;
};

// Calls fn once for each index from 0 to n - 1 and returns when all calls are done. Threads take
// the next index from a shared counter, so slow items don't hold up a fixed share of the work. No
// lock guards fn, so a call may write only to what belongs to its index; an exception leaving fn
// ends the program.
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

// Largest distance between the shared true minutiae of two presses after the best rigid fit of
// one onto the other; -1 when they share fewer than three.
double pairResidual(const Press& a, const Press& b)
{
    // Indexes the points of a by id so that those of b can find their partners; points present in
    // one press only drop out.
    std::map<int, const Truth*> byId;
    for (const Truth& t : a.truth)
        byId[t.id] = &t;
    std::vector<std::pair<const Truth*, const Truth*>> shared;
    for (const Truth& t : b.truth) {
        const auto it = byId.find(t.id);
        if (it != byId.end())
            shared.emplace_back(it->second, &t);
    }
    if (shared.size() < 3)
        return -1;
    // The best shift carries one centre onto the other, so both centres are taken out first and
    // only the turn is left to find.
    double ax = 0, ay = 0, bx = 0, by = 0;
    for (const auto& [p, q] : shared) {
        ax += p->x; ay += p->y; bx += q->x; by += q->y;
    }
    const double n = double(shared.size());
    ax /= n; ay /= n; bx /= n; by /= n;
    // Sums of the dot and cross products of matching offsets; the angle they form is the
    // least-squares rotation. An offset (1, 0) in a that became (0, 1) in b adds 0 to sxx and 1 to
    // sxy, which gives 90 degrees.
    double sxx = 0, sxy = 0;
    for (const auto& [p, q] : shared) {
        const double px = p->x - ax, py = p->y - ay, qx = q->x - bx, qy = q->y - by;
        sxx += px * qx + py * qy;
        sxy += px * qy - py * qx;
    }
    const double t = std::atan2(sxy, sxx), c = std::cos(t), s = std::sin(t);
    double worst = 0;
    for (const auto& [p, q] : shared) {
        const double px = p->x - ax, py = p->y - ay;
        // Turns the offset of a, moves it to the centre of b and measures the gap to the point in
        // b. The scale stays fixed, so stretched skin shows up as residual. The fit minimises the
        // sum of squares, while the value returned is the largest single gap.
        worst = std::max(worst, std::hypot(bx + c * px - s * py - q->x, by + s * px + c * py - q->y));
    }
    return worst;
}

// Settings for both generators side by side. The command line writes a generator setting to both,
// so a flag takes effect whichever generator is chosen.
struct Options
{
    int fingers = 100;
    int impressions = 8;
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one
    // thread.
    int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    bool alt = false;
    bool accuracyOnly = false;
    fpsynth::MasterOptions master;
    fpsynth::ImpressionOptions press;
    fpsynth2::PhaseOptions altMaster;
    fpsynth2::PressOptions altPress;
};

// Builds the fingers first, then the presses, each step in parallel. A finger gets only its seed
// and the options, a press only its finger, its number and the options, so no input depends on the
// thread that builds it.
PressSet makeFirstGenerator(const std::string& name, std::uint64_t seedBase, const fpsynth::MasterOptions& mo,
                            const fpsynth::ImpressionOptions& po, const Options& o)
{
    PressSet set{name, o.fingers, o.impressions, std::vector<Press>(std::size_t(o.fingers) * o.impressions)};
    std::vector<fpsynth::MasterFinger> masters(o.fingers);
    parallelFor(o.fingers, o.threads, [&](int f) { masters[f] = fpsynth::MasterFinger::generate(seedBase + f, mo); });
    // May start only after the first parallelFor() has joined its threads, since each press reads
    // a finished master.
    parallelFor(int(set.presses.size()), o.threads, [&](int i) {
        const fpsynth::MasterFinger& m = masters[i / o.impressions];
        const fpsynth::Impression imp = fpsynth::Impression::generate(m, i % o.impressions, po);
        Press& p = set.presses[i];
        p.finger = i / o.impressions;
        p.arch = m.pattern == fpsynth::PatternClass::Arch;
        p.partial = imp.partial;
        p.skin = imp.pressure == fpsynth::Pressure::Dry ? Skin::Dry : imp.pressure == fpsynth::Pressure::Wet ? Skin::Wet : Skin::Normal;
        p.pixels = imp.pixels;
        for (const fpsynth::TrueMinutia& t : imp.minutiae)
            p.truth.push_back({t.x, t.y, t.id});
    });
    return set;
}

// Follows the scheme of makeFirstGenerator() with the other generator's types. The layout of
// presses has to stay the same in both, because the measuring code isn't told which generator ran.
PressSet makeSecondGenerator(const std::string& name, std::uint64_t seedBase, const fpsynth2::PhaseOptions& mo,
                             const fpsynth2::PressOptions& po, const Options& o)
{
    PressSet set{name, o.fingers, o.impressions, std::vector<Press>(std::size_t(o.fingers) * o.impressions)};
    std::vector<fpsynth2::PhaseFinger> masters(o.fingers);
    parallelFor(o.fingers, o.threads, [&](int f) { masters[f] = fpsynth2::PhaseFinger::generate(seedBase + f, mo); });
    parallelFor(int(set.presses.size()), o.threads, [&](int i) {
        const fpsynth2::PhaseFinger& m = masters[i / o.impressions];
        const fpsynth2::PhasePress press = fpsynth2::PhasePress::generate(m, i % o.impressions, po);
        Press& p = set.presses[i];
        p.finger = i / o.impressions;
        // This generator has two kinds of arch; both count as arch in the table of misses.
        p.arch = m.kind == fpsynth2::FingerClass::PlainArch || m.kind == fpsynth2::FingerClass::TentedArch;
        p.partial = press.partial;
        p.skin = press.skin == fpsynth2::Skin::Dry ? Skin::Dry : press.skin == fpsynth2::Skin::Wet ? Skin::Wet : Skin::Normal;
        p.pixels = press.pixels;
        for (const fpsynth2::PhaseMinutia& t : press.minutiae)
            p.truth.push_back({t.x, t.y, t.id});
    });
    return set;
}

// Share of known minutiae with an extracted one within 8 px, and of extracted ones near none.
void minutiaeRecall(const PressSet& set, double& found, double& spurious, double& known, double& extracted)
{
    long nTruth = 0, nFound = 0, nExtracted = 0, nSpurious = 0;
    // Compares squared distances, 64 being 8 px squared, which needs no root. A point exactly 8 px
    // away still counts as near.
    const auto near = [](float ax, float ay, float bx, float by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by) <= 64.f; };
    for (const Press& p : set.presses) {
        const auto& e = p.extraction.minutiae;
        nTruth += long(p.truth.size());
        nExtracted += long(e.size());
        // Points aren't paired off one to one: a single extracted minutia can account for two
        // known ones that lie close together. Only the position counts, not the direction.
        for (const Truth& t : p.truth)
            nFound += std::any_of(e.begin(), e.end(), [&](const Minutia& m) { return near(t.x, t.y, m.x, m.y); });
        for (const Minutia& m : e)
            nSpurious += std::none_of(p.truth.begin(), p.truth.end(), [&](const Truth& t) { return near(t.x, t.y, m.x, m.y); });
    }
    found = 100.0 * double(nFound) / double(std::max(1L, nTruth));
    spurious = 100.0 * double(nSpurious) / double(std::max(1L, nExtracted));
    known = double(nTruth) / double(set.presses.size());
    extracted = double(nExtracted) / double(set.presses.size());
}

// Two different presses of the same finger, as indices into presses: a is the probe, b the one it
// is compared with. The pair (b, a) is recorded on its own, since compare() then gets its
// arguments the other way round.
struct GenuinePair
{
    int a, b;
    int score;
    // The answer of Matcher::mayMatch(), kept apart from the score so that printSideBySide() can
    // count the pairs it would turn away although their score is high enough.
    bool precheck;
    double residual;
};

// The figures of one set. measure() fills the fields, and the methods derive rates from the raw
// scores for whatever threshold is asked. A score equal to the threshold counts as accepted, so
// genuineBelow() and impostorsFrom() split at the same point.
struct Result
{
    std::string name;
    double extractionMs = 0, extractionMaxMs = 0;
    int unusable = 0;
    double found = 0, spurious = 0, known = 0, extracted = 0;
    std::vector<GenuinePair> genuine;
    // Genuine pairs in which at least one press has no usable feature. They stay in genuine and so
    // count in fnmr() like the others.
    long genuineUnusable = 0;
    // Scores alone, one byte each, without their presses: the default 800 presses give 633,600
    // impostor pairs against 5600 genuine ones.
    std::vector<std::uint8_t> impostor;
    long impostorPrecheckPass = 0;
    double comparisonsPerSecond = 0;
    double searchMedianMs = 0, searchMaxMs = 0;
    // matesFound counts searches that name the right slot, matesAccepted the mates whose 1:1 score
    // is high enough, and matesAcceptedFound both at once. The gap between the last two is what
    // the search loses on top of the comparison.
    int probes = 0, matesFound = 0, matesAccepted = 0, matesAcceptedFound = 0, wrongOwners = 0;

    long genuineBelow(int t) const
    {
        return std::count_if(genuine.begin(), genuine.end(), [t](const GenuinePair& g) { return g.score < t; });
    }
    long impostorsFrom(int t) const
    {
        return std::count_if(impostor.begin(), impostor.end(), [t](std::uint8_t s) { return s >= t; });
    }
    // The floor of 1 in the divisor makes the rate of an empty list 0 instead of a division by
    // zero.
    double fnmr(int t) const { return double(genuineBelow(t)) / double(std::max<std::size_t>(1, genuine.size())); }
    double fmr(int t) const { return double(impostorsFrom(t)) / double(std::max<std::size_t>(1, impostor.size())); }
    int highestImpostor() const { return impostor.empty() ? 0 : *std::max_element(impostor.begin(), impostor.end()); }
    // Lowest score whose false match rate is at most the rate.
    int scoreForRate(double rate) const
    {
        // Counts the scores once, then walks down from the top until the next score would push the
        // share over the rate. With impostor scores 10, 20, 20 and 60 and a rate of 0.25, the 60
        // still fits (1 of 4), the two at 20 would make 3 of 4, so the result is 21. A result of
        // 101 means that scores of 100 alone exceed the rate.
        long counts[102] = {};
        for (std::uint8_t s : impostor)
            ++counts[std::min<int>(s, 100)];
        long above = 0;
        for (int t = 101; t > 0; --t) {
            if (double(above + counts[t - 1]) / double(impostor.size()) > rate)
                return t;
            above += counts[t - 1];
        }
        return 0;
    }
    // Takes the threshold at which the larger of the two rates is smallest, since rates at whole
    // scores seldom meet exactly. Nothing is interpolated: the value is the worse rate at that
    // score. On a tie the lowest threshold stays, because only a smaller value replaces it.
    double eer(int& at) const
    {
        double best = 1;
        at = 0;
        for (int t = 0; t <= 101; ++t) {
            const double e = std::max(fnmr(t), fmr(t));
            if (e < best) {
                best = e;
                at = t;
            }
        }
        return best;
    }
};

// Times the extraction, scores the ordered pairs, then times single comparisons and the 1:N
// search, which reuses the pair scores. The extractions and features of the set must already be
// made. Unless accuracyOnly is set, filler needs at least one feature, and the set may have no
// more fingers than the library has slots, as each finger takes one.
Result measure(PressSet& set, const std::vector<ScannerFeature>& filler, int threads, bool accuracyOnly)
{
    Result r;
    r.name = set.name;
    std::vector<Press>& presses = set.presses;
    const int n = int(presses.size());

    // Extraction (already done in parallel): the first 200 pictures again, one after the other on
    // one core.
    const int timed = accuracyOnly ? 0 : std::min(n, 200);
    const auto e0 = Clock::now();
    for (int i = 0; i < timed; ++i) {
        const auto s0 = Clock::now();
        const Extraction e = FeatureExtractor::extract(presses[i].pixels.data(), kImageWidth, kImageHeight);
        r.extractionMaxMs = std::max(r.extractionMaxMs, 1000 * seconds(s0, Clock::now()));
        r.unusable += e.minutiae.size() != presses[i].extraction.minutiae.size(); // never: extraction is deterministic
    }
    // The mean comes from the span of the whole loop, the maximum from single pictures. With
    // nothing timed both stay 0.
    r.extractionMs = timed ? 1000 * seconds(e0, Clock::now()) / timed : 0;
    for (const Press& p : presses)
        r.unusable += !p.feature.isUsable();
    minutiaeRecall(set, r.found, r.spurious, r.known, r.extracted);

    // Every ordered pair: the full comparison and the 1:N pre-check.
    std::vector<std::vector<GenuinePair>> genuineOf(n);
    // One list per probe, so the threads share no container. They are joined in the order of a
    // afterwards, which keeps the order of the pairs independent of the scheduling.
    std::vector<std::vector<std::uint8_t>> impostorOf(n);
    std::vector<long> impostorPass(n, 0);
    parallelFor(n, threads, [&](int a) {
        // Prepared once per probe and used against the n - 1 other presses; its index is what the
        // pre-check works with.
        Matcher::Search search;
        const bool usable = search.prepare(presses[a].feature);
        for (int b = 0; b < n; ++b) {
            if (b == a)
                continue;
            // A probe that can't be prepared still counts: it scores 0 and fails the pre-check, so
            // a poor picture shows up among the false non-matches instead of vanishing from the
            // rates.
            const int score = usable ? Matcher::compare(search.probe, presses[b].feature) : 0;
            // Asked whatever the score is, so that the pre-check can be judged against the full
            // comparison on the same pairs.
            const bool pass = usable && Matcher::mayMatch(search.probe, *search.index, presses[b].feature);
            if (presses[a].finger == presses[b].finger) {
                genuineOf[a].push_back({a, b, score, pass, pairResidual(presses[a], presses[b])});
            } else {
                // Clamped so that the score fits the byte and the 0 to 100 scale on which
                // scoreForRate() counts.
                impostorOf[a].push_back(std::uint8_t(std::clamp(score, 0, 100)));
                impostorPass[a] += pass;
            }
        }
    });
    for (int a = 0; a < n; ++a) {
        for (const GenuinePair& g : genuineOf[a])
            r.genuineUnusable += !presses[g.a].feature.isUsable() || !presses[g.b].feature.isUsable();
        r.genuine.insert(r.genuine.end(), genuineOf[a].begin(), genuineOf[a].end());
        r.impostor.insert(r.impostor.end(), impostorOf[a].begin(), impostorOf[a].end());
        r.impostorPrecheckPass += impostorPass[a];
    }
    if (accuracyOnly)
        return r;
    {
        // Single comparisons on one core.
        const auto c0 = Clock::now();
        // The limit is tested only between rows, so a row once begun is finished: 800 presses stop
        // after 125 rows, at exactly 100,000. sink gives the scores a use; without one the
        // optimiser could drop the calls.
        long count = 0, sink = 0;
        for (int a = 0; a < n && count < 100000; ++a)
            for (int b = 0; b < n; ++b, ++count)
                sink += Matcher::compare(presses[a].feature, presses[b].feature);
        r.comparisonsPerSecond = double(count) / seconds(c0, Clock::now());
        if (sink < 0)
            std::printf("?");
    }

    // 1:N: the first press of each finger enrolled among features of other fingers, 10,000 in all;
    // every other press searched for, one search at a time on one core.
    constexpr int kLibrary = 10000;
    std::vector<ScannerFeature> library(kLibrary);
    std::vector<int> owner(kLibrary, -1);
    // Fillers repeat when there are fewer than 10,000 of them.
    for (int i = 0; i < kLibrary; ++i)
        library[i] = filler[std::size_t(i) % filler.size()];
    std::vector<int> enrolledAt(set.fingers);
    for (int f = 0; f < set.fingers; ++f) {
        // 7919 shares no factor with 10,000, so the fingers spread over the library and each gets
        // a slot of its own: finger 0 takes 13, finger 1 takes 7932, finger 2 takes 5851. The loop
        // after it matters only if these constants change.
        enrolledAt[f] = int((std::uint64_t(f) * 7919 + 13) % kLibrary);
        while (owner[enrolledAt[f]] >= 0)
            enrolledAt[f] = (enrolledAt[f] + 1) % kLibrary;
        // Slots left at -1 hold fillers; a search that names one differs from each finger number
        // and counts as a wrong owner.
        owner[enrolledAt[f]] = f;
        library[enrolledAt[f]] = presses[std::size_t(f) * set.impressions].feature;
    }
    // The 1:1 scores by probe and enrolled press, so each search can be set against a comparison
    // already made. The lookups below find an entry, since both are different presses of the same
    // finger.
    std::map<std::pair<int, int>, int> scoreOf;
    for (const GenuinePair& g : r.genuine)
        scoreOf[{g.a, g.b}] = g.score;
    std::vector<double> times;
    const int need = Matcher::threshold(Matcher::kMaxLevel);
    for (int i = 0; i < n; ++i) {
        const int f = presses[i].finger;
        const int enrolment = f * set.impressions;
        if (i == enrolment)
            continue;
        const auto s0 = Clock::now();
        const int found = Matcher::bestMatch(presses[i].feature, library.data(), kLibrary, Matcher::kMaxLevel);
        times.push_back(1000 * seconds(s0, Clock::now()));
        ++r.probes;
        const bool accepted = scoreOf[{i, enrolment}] >= need;
        r.matesAccepted += accepted;
        r.matesFound += found == enrolledAt[f];
        r.matesAcceptedFound += accepted && found == enrolledAt[f];
        r.wrongOwners += found >= 0 && owner[found] != f;
    }
    std::sort(times.begin(), times.end());
    // With an even number of times this is the upper of the two middle ones: 700 searches give the
    // 351st smallest.
    r.searchMedianMs = times.empty() ? 0 : times[times.size() / 2];
    r.searchMaxMs = times.empty() ? 0 : times.back();
    return r;
}

// Prints a table with a line per figure and a column per set. Each line passes a function that
// turns a Result into its cell, so a new figure needs just one more row() call.
void printSideBySide(const std::vector<Result>& results)
{
    const auto row = [&](const char* label, const std::function<std::string(const Result&)>& cell) {
        std::printf("%-52s", label);
        for (const Result& r : results)
            std::printf(" %22s", cell(r).c_str());
        std::printf("\n");
    };
    const auto fmt = [](const char* f, auto... v) {
        // snprintf() cuts off what doesn't fit, so a cell or label made here can have at most 63
        // characters.
        char b[64];
        std::snprintf(b, sizeof b, f, v...);
        return std::string(b);
    };
    const int t9 = Matcher::threshold(Matcher::kMaxLevel);
    row("", [&](const Result& r) { return r.name; });
    row("extraction, ms per image on one core (mean / max)", [&](const Result& r) { return fmt("%.2f / %.2f", r.extractionMs, r.extractionMaxMs); });
    row("pictures without a usable feature", [&](const Result& r) { return fmt("%d", r.unusable); });
    row("known / extracted minutiae per picture", [&](const Result& r) { return fmt("%.1f / %.1f", r.known, r.extracted); });
    row("known minutiae found (8 px)", [&](const Result& r) { return fmt("%.1f %%", r.found); });
    row("extracted minutiae near no known one", [&](const Result& r) { return fmt("%.1f %%", r.spurious); });
    row("genuine / impostor ordered pairs", [&](const Result& r) { return fmt("%zu / %zu", r.genuine.size(), r.impostor.size()); });
    row("false non-match rate at level 9", [&](const Result& r) { return fmt("%.3f %%", 100 * r.fnmr(t9)); });
    row("  genuine pairs with a press of no usable feature", [&](const Result& r) { return fmt("%ld", r.genuineUnusable); });
    row("false match rate at level 9", [&](const Result& r) { return fmt("%.1e (%ld)", r.fmr(t9), r.impostorsFrom(t9)); });
    row("equal error rate (at score)", [&](const Result& r) {
        int at = 0;
        const double e = r.eer(at);
        return fmt("%.3f %% (%d)", 100 * e, at);
    });
    // Each set gets its own threshold for the rate, shown in brackets. The label's temporary
    // string lives until row() has returned, so passing its c_str() is fine.
    for (double rate : {1e-3, 1e-4, 1e-5})
        row(fmt("false non-match rate at a false match rate of %.0e", rate).c_str(), [&](const Result& r) {
            const int t = r.scoreForRate(rate);
            return fmt("%.3f %% (%d)", 100 * r.fnmr(t), t);
        });
    row("highest impostor score; false non-match above it", [&](const Result& r) {
        const int h = r.highestImpostor();
        // h + 1 is the lowest threshold that no impostor pair of this set reaches.
        return fmt("%d; %.3f %%", h, 100 * r.fnmr(h + 1));
    });
    row("1:1 comparisons per second on one core", [&](const Result& r) { return fmt("%.0f", r.comparisonsPerSecond); });
    row("1:N over 10,000 features, ms (median / max)", [&](const Result& r) { return fmt("%.2f / %.2f", r.searchMedianMs, r.searchMaxMs); });
    row("1:N probes whose enrolled mate is found", [&](const Result& r) { return fmt("%d of %d", r.matesFound, r.probes); });
    row("  of the mates that 1:1 accepts at level 9", [&](const Result& r) { return fmt("%d of %d", r.matesAcceptedFound, r.matesAccepted); });
    row("1:N searches that name a wrong owner", [&](const Result& r) { return fmt("%d", r.wrongOwners); });
    // Looks only at pairs the full comparison accepts: a pair that the pre-check stops and the
    // score would refuse as well is no loss.
    row("pre-check passes of genuine pairs 1:1 accepts", [&](const Result& r) {
        long accepted = 0, passed = 0;
        for (const GenuinePair& g : r.genuine)
            if (g.score >= t9) {
                ++accepted;
                passed += g.precheck;
            }
        return fmt("%.2f %% (%ld missed)", 100.0 * double(passed) / double(std::max(1L, accepted)), accepted - passed);
    });
    row("pre-check passes of impostor pairs", [&](const Result& r) {
        return fmt("%.3f %%", 100.0 * double(r.impostorPrecheckPass) / double(std::max<std::size_t>(1, r.impostor.size())));
    });

    std::printf("\nLevel threshold");
    for (const Result& r : results)
        std::printf("   %-10s FNMR    FMR (pairs)    ", r.name.c_str());
    std::printf("\n");
    for (int level = Matcher::kMinLevel; level <= Matcher::kMaxLevel; ++level) {
        const int t = Matcher::threshold(level);
        std::printf("  %d    %4d  ", level, t);
        for (const Result& r : results)
            std::printf("        %7.3f %%  %.1e (%5ld)  ", 100 * r.fnmr(t), r.fmr(t), r.impostorsFrom(t));
        std::printf("\n");
    }
    std::printf("\nLowest score whose false match rate is at most:\n  rate   ");
    for (const Result& r : results)
        std::printf(" %10s", r.name.c_str());
    std::printf("\n");
    for (double rate : {1e-2, 3e-3, 1e-3, 3e-4, 1e-4, 5e-5, 3e-5, 2e-5, 1e-5, 6e-6, 3e-6}) {
        std::printf("  %.0e", rate);
        for (const Result& r : results)
            std::printf(" %10d", r.scoreForRate(rate));
        std::printf("\n");
    }
}

// Where the false non-matches at level 9 lie.
void printMisses(const Result& r, const std::vector<Press>& presses)
{
    const int t = Matcher::threshold(Matcher::kMaxLevel);
    struct Bucket
    {
        long pairs = 0, misses = 0;
    };
    // Each genuine pair is counted once in each of five groups, a to e. The map sorts by key, so
    // the letter sets the order of the groups, and the extra blank puts " 8-12" before "12-16".
    // Printing skips the letter and the blank after it.
    std::map<std::string, Bucket> buckets;
    const auto add = [&](const std::string& key, bool miss) {
        Bucket& b = buckets[key];
        ++b.pairs;
        b.misses += miss;
    };
    for (const GenuinePair& g : r.genuine) {
        const Press& a = presses[g.a];
        const Press& b = presses[g.b];
        const bool miss = g.score < t;
        // The -1 of pairResidual() has to be tested first, or it would land in 0-4 px. A limit
        // belongs to the range above it: 8.0 goes to 8-12.
        const char* residual = g.residual < 0 ? "a residual: under 3 shared minutiae"
                             : g.residual < 4 ? "a residual:  0-4 px"
                             : g.residual < 8 ? "a residual:  4-8 px"
                             : g.residual < 12 ? "a residual:  8-12 px"
                             : g.residual < 16 ? "a residual: 12-16 px"
                             : g.residual < 20 ? "a residual: 16-20 px"
                                               : "a residual: 20 px and more";
        add(residual, miss);
        // Byte 4 of the feature is taken as its number of minutiae, and the press with fewer
        // decides: 12 and 30 go to "under 15".
        const int fewer = std::min(a.feature.bytes[4], b.feature.bytes[4]);
        add(fewer < 15 ? "b minutiae of the poorer press: under 15" : fewer < 25 ? "b minutiae of the poorer press: 15-24"
                                                                                 : "b minutiae of the poorer press: 25 and more",
            miss);
        // Looking at one press is enough, because arch is taken from the finger and both presses
        // have the same one.
        add(a.arch ? "c pattern: arch" : "c pattern: loop or whorl", miss);
        const auto skinName = [](Skin s) { return s == Skin::Dry ? "dry" : s == Skin::Wet ? "wet" : "normal"; };
        const Skin lo = std::min(a.skin, b.skin), hi = std::max(a.skin, b.skin);
        add(std::string("d skin: ") + skinName(lo) + " with " + skinName(hi), miss);
        add(std::string("e partial presses: ") + (a.partial && b.partial ? "both" : a.partial || b.partial ? "one" : "none"), miss);
    }
    std::printf("\n%s: false non-matches at level 9 by kind of pair\n", r.name.c_str());
    // A bucket exists only once add() has counted a pair in it, so the divisor is at least 1.
    for (const auto& [key, b] : buckets)
        std::printf("  %-48s %6.2f %% (%ld of %ld)\n", key.c_str() + 2, 100.0 * double(b.misses) / double(b.pairs), b.misses, b.pairs);
}

// Sorts the scores into bins of five, with 100 alone in the last: 97 / 5 is 19, printed as 95-99,
// and 100 / 5 is 20. Bins that are empty for both kinds are left out.
void printHistograms(const Result& r)
{
    std::printf("\n%s: scores      genuine     impostor\n", r.name.c_str());
    long g[21] = {}, im[21] = {};
    for (const GenuinePair& p : r.genuine)
        ++g[std::clamp(p.score / 5, 0, 20)];
    for (std::uint8_t s : r.impostor)
        ++im[std::clamp(s / 5, 0, 20)];
    for (int b = 0; b <= 20; ++b)
        if (g[b] || im[b])
            std::printf("  %3d-%3d   %8.3f %%  %10.5f %%  (%ld)\n", b * 5, b == 20 ? 100 : b * 5 + 4, 100.0 * g[b] / double(r.genuine.size()),
                        100.0 * im[b] / double(r.impostor.size()), im[b]);
}

// These stand outside main() because the lambdas of Compare1to1 and Search1toN_10000 capture
// nothing; main() has to fill them before the benchmarks run.
std::vector<ScannerFeature> g_library;
ScannerFeature g_probe;
ScannerFeature g_other;
ScannerFeature g_searchProbe;

} // namespace

int main(int argc, char** argv)
{
    Options o;
    // The program name and the arguments not recognised below, kept for the benchmark library. A
    // flag that lacks its value fails the test against argc and lands here too.
    std::vector<char*> rest{argv[0]};
#ifdef CHRONEX_BENCH_ALT_GENERATOR
    // Changes the default alone; there is no flag that leads back to the first generator.
    o.alt = true;
#endif
    // Each ++i steps over a value, so it isn't read as a flag. Fingers and impressions are held at
    // 2 or more, since impostor pairs need a second finger and genuine pairs a second press; a
    // word that is no number becomes 0 and so 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--period") && i + 2 < argc) {
            o.master.minPeriod = o.altMaster.minPeriod = float(std::atof(argv[++i]));
            o.master.maxPeriod = o.altMaster.maxPeriod = float(std::atof(argv[++i]));
        } else if (!std::strcmp(argv[i], "--rotation") && i + 1 < argc)
            o.press.maxRotationDegrees = o.altPress.maxRotationDegrees = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--shift") && i + 1 < argc)
            o.press.maxShift = o.altPress.maxShift = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--distortion") && i + 1 < argc)
            o.press.distortion = o.altPress.maxDrag = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--noise") && i + 1 < argc)
            o.press.noise = o.altPress.noise = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--partial") && i + 1 < argc)
            o.press.partialChance = o.altPress.partialChance = float(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--alt"))
            o.alt = true;
        else if (!std::strcmp(argv[i], "--accuracy-only"))
            o.accuracyOnly = true;
        else if (!std::strcmp(argv[i], "--fingers") && i + 1 < argc)
            o.fingers = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--impressions") && i + 1 < argc)
            o.impressions = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc)
            o.threads = std::max(1, std::atoi(argv[++i]));
        else
            rest.push_back(argv[i]);
    }

    std::vector<PressSet> sets;
    const auto g0 = Clock::now();
    if (o.alt) {
        std::printf("Second generator (phase model): %d fingers x %d impressions per set, %d threads; ridge period %.1f-%.1f px, "
                    "rotation up to %.0f degrees, shift up to %.0f px, noise up to %.0f, %.0f %% partial presses; "
                    "standard: skin drag up to %.1f px; elastic: residual after the best rigid fit up to %.0f px, arches "
                    "with at most %d minutiae\n",
                    o.fingers, o.impressions, o.threads, o.altMaster.minPeriod, o.altMaster.maxPeriod, o.altPress.maxRotationDegrees,
                    o.altPress.maxShift, o.altPress.noise, 100 * o.altPress.partialChance, o.altPress.maxDrag,
                    fpsynth2::PressOptions::elastic().maxResidual, 40);
        // The seeds of the two sets start 2000 apart, so up to 2000 fingers per set they have none
        // in common.
        sets.push_back(makeSecondGenerator("standard", 5000, o.altMaster, o.altPress, o));
        fpsynth2::PhaseOptions fewArches = o.altMaster;
        // The heading above gets the same 40 as a separate argument, so the two have to change
        // together.
        fewArches.archMaxMinutiae = 40;
        // Starts from the options of the command line and replaces only the residual, so flags act
        // on both sets and the sets differ just in distortion and arches.
        fpsynth2::PressOptions elastic = o.altPress;
        elastic.maxResidual = fpsynth2::PressOptions::elastic().maxResidual;
        sets.push_back(makeSecondGenerator("elastic", 7000, fewArches, elastic, o));
    } else {
        std::printf("First generator: %d fingers x %d impressions per set, %d threads; ridge period %.1f-%.1f px, rotation "
                    "up to %.0f degrees, shift up to %.0f px, waves up to %.1f px, noise up to %.0f, %.0f %% partial presses; "
                    "elastic: residual after the best rigid fit up to %.0f px, 20 %% arches with long ridges\n",
                    o.fingers, o.impressions, o.threads, o.master.minPeriod, o.master.maxPeriod, o.press.maxRotationDegrees,
                    o.press.maxShift, o.press.distortion, o.press.noise, 100 * o.press.partialChance,
                    fpsynth::ImpressionOptions::elastic().elasticResidual);
        sets.push_back(makeFirstGenerator("standard", 1000, o.master, o.press, o));
        fpsynth::MasterOptions fewArches = o.master;
        // The heading has this share as a fixed 20 % in its text, so the two have to change
        // together.
        fewArches.archShare = 0.2f;
        fewArches.archRidgeLength = 1.6f;
        fpsynth::ImpressionOptions elastic = o.press;
        elastic.elasticResidual = fpsynth::ImpressionOptions::elastic().elasticResidual;
        sets.push_back(makeFirstGenerator("elastic", 3000, fewArches, elastic, o));
    }
    std::printf("Generation: %.1f s\n", seconds(g0, Clock::now()));

    // Each set's 1:N library is filled with the other set's features (other fingers).
    std::vector<std::vector<ScannerFeature>> usable(sets.size());
    std::vector<Result> results;
    // Features are needed for the fillers first: extract every set, then measure.
    for (std::size_t s = 0; s < sets.size(); ++s)
        parallelFor(int(sets[s].presses.size()), o.threads, [&](int i) {
            // Writes to press i alone, as parallelFor() requires. The extraction is kept beside
            // the encoded feature because minutiaeRecall() needs the minutiae themselves.
            Press& p = sets[s].presses[i];
            p.extraction = FeatureExtractor::extract(p.pixels.data(), kImageWidth, kImageHeight);
            FeatureCodec::encode(p.extraction.minutiae, p.extraction.quality, p.feature);
        });
    // With two sets, (s + 1) % size picks the other one. This can't be merged into the loop above:
    // set 0 needs the features of set 1, which is extracted after it.
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (const Press& p : sets[(s + 1) % sets.size()].presses)
            if (p.feature.isUsable())
                usable[s].push_back(p.feature);
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const auto s0 = Clock::now();
        results.push_back(measure(sets[s], usable[s], o.threads, o.accuracyOnly));
        std::printf("Set %s measured in %.1f s\n", sets[s].name.c_str(), seconds(s0, Clock::now()));
    }
    std::printf("\n");
    printSideBySide(results);
    for (std::size_t s = 0; s < sets.size(); ++s)
        printMisses(results[s], sets[s].presses);
    for (const Result& r : results)
        printHistograms(r);

#ifdef CHRONEX_HAVE_BENCHMARK
    const std::vector<Press>& presses = sets.back().presses;
    g_probe = presses[0].feature;
    // The first press of the second finger, so Compare1to1 times a pair from different fingers.
    g_other = presses[std::size_t(o.impressions)].feature;
    // The searched press 2 and press 1 in the last library slot belong to the same finger as long
    // as there are at least three impressions per finger.
    g_searchProbe = presses[2].feature;
    g_library.assign(10000, ScannerFeature{});
    for (std::size_t i = 0; i < g_library.size(); ++i)
        g_library[i] = usable.back()[i % usable.back().size()];
    g_library.back() = presses[1].feature;
    int bargc = int(rest.size());
    // The lambda refers to locals of main(), so the benchmarks have to run before main() returns.
    // DoNotOptimize() keeps the compiler from dropping a call whose result is otherwise unused.
    benchmark::RegisterBenchmark("Extraction", [&](benchmark::State& st) {
        for (auto _ : st) {
            ScannerFeature f;
            benchmark::DoNotOptimize(FeatureExtractor::makeFeature(presses[0].pixels.data(), kImageWidth, kImageHeight, f));
        }
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Compare1to1", [](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(Matcher::compare(g_probe, g_other));
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Search1toN_10000", [](benchmark::State& st) {
        for (auto _ : st)
            benchmark::DoNotOptimize(Matcher::bestMatch(g_searchProbe, g_library.data(), int(g_library.size()), Matcher::kMaxLevel));
    })->Unit(benchmark::kMillisecond);
    // Takes the flags it knows out of rest and lowers bargc to match.
    benchmark::Initialize(&bargc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#else
    (void)rest;
#endif
    return 0;
}
