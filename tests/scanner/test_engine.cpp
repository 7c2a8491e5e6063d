#include "FeatureCodec.h"
#include "FeatureExtractor.h"
#include "GeneratedFingers.h"
#include "MasterFinger.h"
#include "Matcher.h"
#include "ScannerLibrary.h"
#include "TemplateFile.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <string>
#include <thread>

using namespace fpengine;

namespace {

std::int16_t unpack(const QByteArray& file, ScannerFeature& a, ScannerFeature& b)
{
    return VmrUnpackFeature(reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size()), a, b);
}

// A grey picture in the binary portable greymap form, as the fixtures keep scanner images.
std::vector<std::uint8_t> readGreymap(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const QByteArray header = QByteArrayLiteral("P5\n200 260\n255\n");
    if (!bytes.startsWith(header) || bytes.size() != header.size() + 200 * 260)
        return {};
    return std::vector<std::uint8_t>(bytes.begin() + header.size(), bytes.end());
}

// Puts the stored part of the feature into both frames, so unpacking the file yields two equal
// features. Bytes beyond the frame size are dropped here and have to be restored by the unpacking.
QByteArray fileOf(const ScannerFeature& f)
{
    TemplateFrames::Data d{};
    std::copy_n(f.bytes.begin(), d.size(), d.begin());
    return TemplateFile::build(d, d);
}

} // namespace

TEST(FingerprintEngine, EveryGeneratedPressGivesAUsableFeature)
{
    for (const GeneratedPress& p : GeneratedPresses()) {
        EXPECT_TRUE(p.usable) << "finger " << p.finger;
        // Byte 0 of at least 10 exactly when the feature is usable.
        EXPECT_EQ(p.usable, p.feature.quality() >= kUsableQuality);
        EXPECT_TRUE(p.feature.isUsable());
    }
}

// Compares ordered pairs, so a against b and b against a are both tested and both counted. A false
// match fails at once, while misses are only held to a share.
TEST(FingerprintEngine, SamePressesMatchAndDifferentFingersDoNot)
{
    const auto& presses = GeneratedPresses();
    int genuine = 0, genuineMatched = 0;
    for (std::size_t a = 0; a < presses.size(); ++a)
        for (std::size_t b = 0; b < presses.size(); ++b) {
            // A press against itself would match trivially and inflate the genuine rate.
            if (a == b)
                continue;
            const bool same = presses[a].finger == presses[b].finger;
            const bool matched = VmrMatch(presses[a].feature, presses[b].feature, 9) == ScannerOk;
            if (same) {
                ++genuine;
                genuineMatched += matched;
            } else {
                EXPECT_FALSE(matched) << "finger " << presses[a].finger << " against " << presses[b].finger;
            }
        }
    // Presses differ by rotation, shift, partial contact, pressure and noise; nearly all pairs match.
    EXPECT_GE(genuineMatched, genuine * 9 / 10) << genuineMatched << " of " << genuine;
}

TEST(FingerprintEngine, FeatureSurvivesTheTemplateFile)
{
    for (const GeneratedPress& p : GeneratedPresses()) {
        const QByteArray file = fileOf(p.feature);
        ScannerFeature a, b;
        ASSERT_EQ(unpack(file, a, b), ScannerOk);
        EXPECT_EQ(a, p.feature);
        EXPECT_EQ(b, p.feature);
        EXPECT_EQ(VmrMatch(p.feature, a, 9), ScannerOk);
        EXPECT_EQ(VmrMatch(a, p.feature, 9), ScannerOk);
    }
}

TEST(FingerprintEngine, FeatureWithoutItsSearchKeysStillMatches)
{
    // Only bytes 0..168 carry meaning; the rest is rebuilt when missing.
    const auto& presses = GeneratedPresses();
    ScannerFeature stripped = presses[1].feature;
    // Zeroes everything behind the stored part. Presses 0 and 1 belong to the same finger, and the
    // raw scores must be equal, not just the match decision.
    std::fill(stripped.bytes.begin() + kStoredFeatureSize, stripped.bytes.end(), 0);
    EXPECT_EQ(Matcher::compare(presses[0].feature, stripped), Matcher::compare(presses[0].feature, presses[1].feature));
    EXPECT_EQ(VmrMatchN(presses[0].feature, &stripped, 1, 9), VmrMatchN(presses[0].feature, &presses[1].feature, 1, 9));
}

TEST(FingerprintEngine, TemplateFilesOfEarlierVersionsStillLoadAndMatch)
{
    // Two presses of one finger and one press of another, written by the engine as it stood
    // when these files were made, and a later press of the first finger as the scanner saw it.
    const QString dir = QStringLiteral(CHRONEX_TEST_DATA_DIR "/scanner/");
    ScannerFeature a1, a2, b, unused;
    ASSERT_TRUE(TemplateFile::readFeature(dir + "finger-a1.vtp", a1, unused));
    ASSERT_TRUE(TemplateFile::readFeature(dir + "finger-a2.vtp", a2, unused));
    ASSERT_TRUE(TemplateFile::readFeature(dir + "finger-b.vtp", b, unused));
    for (const ScannerFeature* f : {&a1, &a2, &b})
        EXPECT_TRUE(f->isUsable());
    const std::vector<std::uint8_t> image = readGreymap(dir + "finger-a3.pgm");
    ASSERT_EQ(image.size(), 200u * 260u);
    ScannerFeature a3;
    ASSERT_EQ(VmrProcess(image.data(), a3), ScannerOk);

    EXPECT_EQ(VmrMatch(a1, a2, 9), ScannerOk);
    EXPECT_EQ(VmrMatch(a3, a1, 9), ScannerOk);
    EXPECT_EQ(VmrMatch(a2, a3, 9), ScannerOk);
    for (const ScannerFeature* f : {&a1, &a2, &a3})
        EXPECT_NE(VmrMatch(*f, b, 9), ScannerOk);
    const ScannerFeature library[2] = {b, a1};
    EXPECT_EQ(VmrMatchN(a3, library, 2, 9), 1);
}

TEST(FingerprintEngine, ForeignTemplatesUnpackButNeverMatch)
{
    // 338 bytes are two halves of 169, one for each frame. The first half starts with 7, below the
    // 10 a usable feature needs. The second starts with 130 (169 * 131 + 7 = 22146, low byte 130),
    // so its first byte as stored would pass that limit.
    QByteArray terminal(338, '\0');
    for (int i = 0; i < terminal.size(); ++i)
        terminal[i] = char((i * 131 + 7) & 0xFF);
    TemplateFrames::Data first{}, second{};
    std::copy_n(terminal.constData(), 169, reinterpret_cast<char*>(first.data()));
    std::copy_n(terminal.constData() + 169, 169, reinterpret_cast<char*>(second.data()));
    ScannerFeature a, b;
    ASSERT_EQ(unpack(TemplateFile::build(first, second), a, b), ScannerOk);
    EXPECT_FALSE(a.isUsable());
    // Even compared with itself an unusable feature is refused, at the low level 1.
    EXPECT_NE(VmrMatch(a, a, 1), ScannerOk);
    const ScannerFeature entries[2] = {a, b};
    EXPECT_LT(VmrMatchN(a, entries, 2, 1), 0);
    EXPECT_LT(VmrMatchN(GeneratedPresses()[0].feature, entries, 2, 1), 0);

    // Our own feature with one byte changed is foreign too (its check fails).
    QByteArray damaged = fileOf(GeneratedPresses()[0].feature);
    ASSERT_EQ(unpack(damaged, a, b), ScannerOk);
    TemplateFrames::Data d{};
    std::copy_n(GeneratedPresses()[0].feature.bytes.begin(), d.size(), d.begin());
    // The flipped bit goes in before build() computes the frame checksums, so the file is well
    // formed and unpacks with ScannerOk. Only the feature's own check can notice the change.
    d[20] ^= 0x01;
    ASSERT_EQ(unpack(TemplateFile::build(d, d), a, b), ScannerOk);
    EXPECT_FALSE(a.isUsable());
    // Two frames take at least 360 bytes, so a file cut to 359 is malformed, unlike the foreign
    // ones above, which unpack without error.
    EXPECT_EQ(unpack(damaged.left(359), a, b), ScannerMalformed);
}

TEST(FingerprintEngine, EmptyGlassGivesNoFeature)
{
    const std::vector<std::uint8_t> glass = fpsynth::Impression::blank(3);
    ScannerFeature f;
    // 0x55 is 85, well above the usable limit of 10. If VmrProcess failed without touching the
    // feature, the old content would still look usable and the quality check below would fail.
    f.bytes.fill(0x55);
    EXPECT_NE(VmrProcess(glass.data(), f), ScannerOk);
    EXPECT_LT(f.quality(), kUsableQuality);
    EXPECT_NE(VmrProcess(nullptr, f), ScannerOk);
}

TEST(FingerprintEngine, SearchesTheLibraryForAllMatches)
{
    const auto& presses = GeneratedPresses();
    std::vector<ScannerFeature> library;
    for (const GeneratedPress& p : presses)
        if (p.finger != 2)
            library.push_back(p.feature);
    // Finger 2's first two presses, placed at the end.
    library.push_back(presses[2 * kGeneratedPresses].feature);
    // The library ends with the only two entries of finger 2, at size - 2 and size - 1. The probe
    // is a third press of that finger and is not in the library itself.
    library.push_back(presses[2 * kGeneratedPresses + 1].feature);
    const ScannerFeature& probe = presses[2 * kGeneratedPresses + 2].feature;
    const std::int16_t found = VmrMatchN(probe, library.data(), std::int16_t(library.size()), 9);
    // Guards the index arithmetic: it holds only while the presses are stored finger by finger
    // with kGeneratedPresses each.
    ASSERT_EQ(presses[2 * kGeneratedPresses].finger, 2);
    // Either of the two entries may be returned, so only the lower bound is checked; matchAll
    // below must report both.
    EXPECT_GE(found, std::int16_t(library.size() - 2));
    std::vector<int> all;
    Matcher::matchAll(probe, library.data(), int(library.size()), 9, [&](int i, int) { all.push_back(i); });
    for (int i : all)
        EXPECT_GE(i, int(library.size()) - 2);
    EXPECT_EQ(all.size(), 2u);
    // A count of 0 gives the same negative result as a search without a match.
    EXPECT_LT(VmrMatchN(probe, library.data(), 0, 9), 0);
}

// Presses of one finger the full comparison accepts, but whose neighbour keys agree on too few
// hits to pass on their own (minutiae missing on one side change which neighbours are nearest,
// so most keys find no counterpart), or whose agreeing hits the vote over the shift parts; the
// search must still find them.
TEST(FingerprintEngine, SearchFindsMatesWhoseFewKeyHitsAgree)
{
    const auto feature = [](const char* hex) {
        ScannerFeature f;
        for (std::size_t i = 0; i < kStoredFeatureSize; ++i)
            f.bytes[i] = std::uint8_t(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
        FeatureCodec::addSearchKeys(f);
        return f;
    };
    const struct
    {
        const char* probe;
        const char* mate;
    } cases[] = {
        {"4d43580120388177985c934ef68fd97a619354a55bf066aa4c48b54648ed2cacb876a1817084ca6c4497409a9b6e704cfa83"
         "f582735ef073bb5c44ce384cc7427ee08270ca5cba84f6586e5e55764c8137fcbf7976b5c3f633d8b6446a3e75d974565be8"
         "4e5eb20000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000",
         "6043580130139428c00a986c483d468040ce0c9765ce52c20e2fad8841a7123826746f2fe68c22de56af14195a8a4e2a761d"
         "370243bd8e1a227e8278387217e81a45822bd4862b94107739da9ad01492864063ec0c2a1cf8598a20a395466987305c18ee"
         "a322d87fa02a65a41eb3475888b92479c51e58752c5662221d147ab8625a2adf084c528e5b0d72bd9350096e060d3882b7a8"
         "48000000000000000000000000000000000000"},
        {"5043580122bfffa32806aa5dfe88260e50883a5d8c429379ec4a4a9c562e90a5a9724e1d109460f88b4886535ea26fb44e84"
         "198c52a23e79905470a4528b5802b570f056178e91bd668164fe82746e5db240b8a676480d8e89c464bc1d88590b0a7a6af2"
         "2f25922c4aa26c69f20000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000",
         "534358012bcf884f40884f60902944861c44064232003ee0164fc72037b69673993666932c1ee78c279d18367e1a48a0206f"
         "b12a26779829859a27ad9480bd2c4381a032c51a34659019721037971c1db718165e8c4b2c82636f982bf20e3a278259f814"
         "8f95407af0164bfa9490cf3e8a67f20bbe148fa93e6d749693b7467874ea806fe8737d3e0000000000000000000000000000"
         "00000000000000000000000000000000000000"},
        {"4e4358012173be1630881a489432974c36b1624e3bfe7a694c26c7621e933e2056961eb54c19a5463e8e4e709a147b54da3e"
         "62a2335a9843a3684953806762d80d270a48734264c7024c884c0f742a17ce620fba444ed872738b2c4d5c8e5c59ec529274"
         "0ed46856660a0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000",
         "6043580136db8d864ffe1e60ae50e10683387e9634fe60d9088c81da51520279875874277c7d2afe79be328bac46a978688b"
         "6eee1b4da49161eca1b152a79c56a3d052a18ade75cf223aea7e48678495bd402ac16e87c930acd85a8ede367c73ea9fde44"
         "b16eea81e326159e4250b38a34a35629ad5a22319c336ba47a11023cb76cb15ef6b6bfde3974aa6ca43840873e0b7832627d"
         "e066b41c1bd36e449d540eac4a8b0b80be666e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe);
        const ScannerFeature probe = feature(c.probe), mate = feature(c.mate);
        ASSERT_TRUE(FeatureCodec::hasSearchKeys(mate));
        ASSERT_GE(Matcher::compare(probe, mate), Matcher::threshold(9));
        std::vector<ScannerFeature> library;
        for (const GeneratedPress& p : GeneratedPresses())
            library.push_back(p.feature);
        library.push_back(mate);
        EXPECT_EQ(VmrMatchN(probe, library.data(), std::int16_t(library.size()), 9), std::int16_t(library.size() - 1));
    }
}

TEST(FingerprintEngine, SameResultsOnEveryThread)
{
    const auto& presses = GeneratedPresses();
    std::vector<int> expected;
    for (const GeneratedPress& a : presses)
        for (const GeneratedPress& b : presses)
            expected.push_back(Matcher::compare(a.feature, b.feature));
    // Sized before the threads start, so the references they capture stay valid. Each thread
    // appends to its own vector and only reads the shared presses, so no lock is needed.
    std::vector<std::vector<int>> got(6);
    std::vector<std::thread> threads;
    for (auto& g : got)
        threads.emplace_back([&presses, &g] {
            for (const GeneratedPress& a : presses)
                for (const GeneratedPress& b : presses)
                    g.push_back(Matcher::compare(a.feature, b.feature));
        });
    // The results may be read only after all threads have been joined.
    for (auto& t : threads)
        t.join();
    for (const auto& g : got)
        EXPECT_EQ(g, expected);
    // Extraction too: the same picture always gives the same bytes.
    ScannerFeature again;
    VmrProcess(presses[0].impression.pixels.data(), again);
    EXPECT_EQ(again, presses[0].feature);
}

TEST(FingerprintEngine, FindsTheKnownMinutiae)
{
    // The extraction finds most minutiae the generator put into a normal press, and few others.
    int known = 0, found = 0, extracted = 0, near = 0;
    for (const GeneratedPress& p : GeneratedPresses()) {
        if (p.impression.pressure != fpsynth::Pressure::Normal)
            continue;
        const Extraction e = FeatureExtractor::extract(p.impression.pixels.data(), 200, 260);
        // A distance of up to 8 pixels counts as the same minutia. Pairs are not made one to one:
        // two extracted points near one known point both count as near.
        const auto close = [](float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by) <= 8; };
        for (const auto& t : p.impression.minutiae) {
            ++known;
            found += std::any_of(e.minutiae.begin(), e.minutiae.end(), [&](const Minutia& m) { return close(t.x, t.y, m.x, m.y); });
        }
        for (const Minutia& m : e.minutiae) {
            ++extracted;
            near += std::any_of(p.impression.minutiae.begin(), p.impression.minutiae.end(),
                                [&](const auto& t) { return close(t.x, t.y, m.x, m.y); });
        }
    }
    ASSERT_GT(known, 0);
    EXPECT_GT(double(found) / known, 0.5);
    // With nothing extracted this would be 0.0 / 0, which is NaN, and the comparison fails as it
    // should.
    EXPECT_GT(double(near) / extracted, 0.85);
}

TEST(FingerprintEngine, ShowImageCopiesWithOffsetAndClipping)
{
    std::vector<std::uint8_t> image(200 * 260);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i % 251);
    // Rows are 204 bytes long for 200 pixels, so columns 200 to 203 are padding.
    std::vector<std::uint8_t> bitmap(204 * 260, 0);
    ASSERT_EQ(VmrShowImage(bitmap.data(), 200, 260, 204, image.data(), 0, 0, 200, 260, 0, 18, 200, 260), ScannerOk);
    EXPECT_EQ(bitmap[0], 0xFF);                       // above the picture: white
    EXPECT_EQ(bitmap[18 * 204 + 5], image[5]);        // row 0 drawn at row 18
    // Shifted down by 18, picture row 241 lands on the last row, 259, and the 18 rows below it are
    // clipped. The expected value is (241 * 200 + 199) % 251 = 207; one row higher would give 7.
    EXPECT_EQ(bitmap[259 * 204 + 199], image[241 * 200 + 199]);
    EXPECT_EQ(bitmap[202], 0);                        // padding of the row left alone
    EXPECT_NE(VmrShowImage(nullptr, 200, 260, 200, image.data(), 0, 0, 200, 260, 0, 0, 200, 260), ScannerOk);
}

TEST(FingerprintEngine, FinerAndCoarserRidgesMatchToo)
{
    // Ridge spacing differs between people and scanners; the period estimate must follow it.
    struct Case
    {
        float period;
        std::uint64_t seed;
    };
    const Case cases[] = {{5.5f, 71}, {12.5f, 72}};
    std::vector<std::vector<ScannerFeature>> fingers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        fpsynth::MasterOptions options;
        // Equal limits pin the ridge period to the one value under test.
        options.minPeriod = options.maxPeriod = c.period;
        const fpsynth::MasterFinger finger = fpsynth::MasterFinger::generate(c.seed, options);
        fpsynth::ImpressionOptions press;
        press.partialChance = 0; // one hard condition at a time
        std::vector<ScannerFeature> features(3);
        // A failed assertion leaves the whole test, so fingers[1] is not read below unless both
        // cases were completed.
        for (int p = 0; p < 3; ++p)
            ASSERT_EQ(VmrProcess(fpsynth::Impression::generate(finger, p, press).pixels.data(), features[p]), ScannerOk);
        int matched = 0;
        // Three presses give 3 * 3 - 3 = 6 ordered pairs, of which four must match.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                matched += a != b && VmrMatch(features[a], features[b], 9) == ScannerOk;
        EXPECT_GE(matched, 4) << "of 6";
        fingers.push_back(features);
    }
    for (const ScannerFeature& a : fingers[0])
        for (const ScannerFeature& b : fingers[1])
            EXPECT_NE(VmrMatch(a, b, 9), ScannerOk);
}
