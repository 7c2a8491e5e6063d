/*
 * Pins down the template file format byte by byte, then the file names and the reading and writing
 * on disk. A file holds two frames of 169 data bytes, each enclosed in 0xC0 delimiters, with a
 * header in front of the data and a two-byte checksum behind it. Data or checksum bytes that equal
 * 0xC0 or 0xDB are written as two-byte escapes, so a file's length depends on its content. The
 * tests build files with TemplateFile::build and read them back with TemplateFrames::parse or the
 * file functions.
 */
#include "TemplateFile.h"

#include "ScannerLibrary.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

#include <QFile>

using fpengine::TemplateFrames::Data;

namespace {

Data filled(std::uint8_t value)
{
    Data d;
    d.fill(value);
    return d;
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Gives only the verdict; the parsed data is dropped.
bool parses(const QByteArray& bytes)
{
    Data a{}, b{};
    return fpengine::TemplateFrames::parse(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           std::size_t(bytes.size()), a, b);
}

} // namespace

TEST(TemplateFileBytes, ZeroDataGivesPlainFramesWithTypeChecksums)
{
    const QByteArray file = TemplateFile::build(filled(0), filled(0));
    // Each frame has 8 header bytes, 169 data bytes, 2 checksum bytes and the closing delimiter:
    // 180, and twice that is 360.
    ASSERT_EQ(file.size(), 360);
    EXPECT_EQ(file.left(8), bytesOf({0xC0, 2, 0, 0, 0, 0, 0, 0xA9}));
    // Spans the end of the first frame and the header of the second. The checksum is stored high
    // byte first and adds type, length and data: 2 + 169 = 0x00AB here, and 8 + 169 = 0x00B1 for
    // the second frame.
    EXPECT_EQ(file.mid(177, 11), bytesOf({0x00, 0xAB, 0xC0, 0xC0, 8, 0, 0, 0, 0, 0, 0xA9}));
    EXPECT_EQ(file.right(3), bytesOf({0x00, 0xB1, 0xC0}));
}

TEST(TemplateFileBytes, EscapesDataAndChecksumBytes)
{
    struct Case
    {
        const char* what;
        int index;
        std::uint8_t value;
        QByteArray expectedAt8; // the escaped data from offset 8 of the first frame
        QByteArray expectedChecksum;
    };
    const Case cases[] = {
        // 0xC0 and 0xDB in the data; the checksum adds the raw values.
        {"delimiter in data", 0, 0xC0, bytesOf({0xDB, 0xDC, 0}), bytesOf({0x01, 0x6B, 0xC0})},
        {"escape in data", 0, 0xDB, bytesOf({0xDB, 0xDD, 0}), bytesOf({0x01, 0x86, 0xC0})},
        // 2 + 169 + 0x15 = 0xC0 and 2 + 169 + 0x30 = 0xDB: the checksum's low byte is escaped.
        {"checksum low byte is a delimiter", 0, 0x15, bytesOf({0x15, 0}), bytesOf({0x00, 0xDB, 0xDC, 0xC0})},
        {"checksum low byte is the escape", 0, 0x30, bytesOf({0x30, 0}), bytesOf({0x00, 0xDB, 0xDD, 0xC0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data first = filled(0);
        first[c.index] = c.value;
        const QByteArray file = TemplateFile::build(first, filled(0));
        EXPECT_EQ(file.mid(8, c.expectedAt8.size()), c.expectedAt8);
        // Searching from 1 skips the opening delimiter. Escaping leaves no bare 0xC0 inside the
        // frame, so the next one closes it.
        const qsizetype end = file.indexOf(char(0xC0), 1);
        ASSERT_GT(end, 0);
        EXPECT_EQ(file.mid(end - c.expectedChecksum.size() + 1, c.expectedChecksum.size()), c.expectedChecksum);
        // Unescaped, the two parts take 2 and 3 bytes, so only the escapes add length. Each case
        // has one escape and gives 361.
        EXPECT_EQ(file.size(), 360 + (c.expectedAt8.size() - 2 + c.expectedChecksum.size() - 3));
        Data a{}, b{};
        ASSERT_TRUE(fpengine::TemplateFrames::parse(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                                    std::size_t(file.size()), a, b));
        EXPECT_EQ(a, first);
        EXPECT_EQ(b, filled(0));
    }
}

TEST(TemplateFileBytes, ReadsBackEveryByteValue)
{
    Data first{}, second{};
    for (std::size_t i = 0; i < first.size(); ++i) {
        first[i] = std::uint8_t(i * 37 + 11);
        // Counts down from 0xFF and so meets both special values by itself: 0xDB at i = 36 and
        // 0xC0 at i = 63.
        second[i] = std::uint8_t(0xFF - i);
    }
    first[3] = 0xC0;
    second[4] = 0xDB;
    const QByteArray file = TemplateFile::build(first, second);
    Data a{}, b{};
    ASSERT_TRUE(fpengine::TemplateFrames::parse(reinterpret_cast<const std::uint8_t*>(file.constData()),
                                                std::size_t(file.size()), a, b));
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, second);
}

TEST(TemplateFileBytes, RefusesMalformedFiles)
{
    // The fill values keep the checksums free of escapes (0x0154 and 0x0203), so the file has
    // exactly 360 bytes and the fixed offsets below hit the intended fields.
    const QByteArray good = TemplateFile::build(filled(1), filled(2));
    ASSERT_EQ(good.size(), 360);
    // Every data byte doubles, so each frame has 8 + 338 + 2 + 1 = 349 bytes and the file 698.
    // With both checksum bytes escaped as well, a frame would reach 351, which gives the limit of
    // 702.
    const QByteArray longest = TemplateFile::build(filled(0xC0), filled(0xDB));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool ok;
    };
    QByteArray badFirst = good, badSecond = good, wrongType = good, bareDelimiter = good, badEscape = good;
    badFirst[178] = char(badFirst[178] + 1);
    badSecond[358] = char(badSecond[358] + 1);
    // Byte 181 follows the second frame's opening delimiter and holds its type, normally 8.
    wrongType[181] = 2;
    bareDelimiter[20] = char(0xC0);
    badEscape[20] = char(0xDB);
    // After 0xDB only 0xDC and 0xDD have a meaning.
    badEscape[21] = 0x00;
    const Case cases[] = {
        {"well formed", good, true},
        {"every data byte escaped", longest, true},
        {"359 bytes", good.left(359), false},
        {"empty", QByteArray(), false},
        {"first frame checksum wrong", badFirst, false},
        {"second frame checksum wrong", badSecond, false},
        {"second frame of type 2", wrongType, false},
        {"bare delimiter in the data", bareDelimiter, false},
        {"unknown escape", badEscape, false},
        {"a byte after the frames", good + '\0', false},
        {"only one frame, doubled length by padding", good.left(180) + QByteArray(180, '\0'), false},
        {"over 702 bytes", longest + QByteArray(703 - longest.size(), '\0'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parses(c.bytes), c.ok) << c.what;
}

TEST(TemplateFileNames, PathAndOwner)
{
    EXPECT_EQ(TemplateFile::path("/prog/", "123", 1), "/prog/Template/123_0.vtp");
    EXPECT_EQ(TemplateFile::path("/prog/", "123", 2), "/prog/Template/123_1.vtp");
    EXPECT_EQ(TemplateFile::path("/prog/", "7", 10), "/prog/Template/7_9.vtp");
    const std::pair<const char*, const char*> owners[] = {
        {"123_0.vtp", "123"}, {"7_9.vtp", "7"}, {"/prog/Template/42_1.vtp", "42"}, {"_0.vtp", ""}, {"a.vtp", ""},
    };
    for (const auto& [name, owner] : owners)
        EXPECT_EQ(TemplateFile::ownerOf(name), QString(owner)) << name;
}

TEST(TemplateFileIo, FeatureFileHoldsTheFeatureInBothFrames)
{
    TempAppDir dir;
    fpengine::ScannerFeature feature;
    // Starts with 0xC0 and reaches 0xDB at i = 27, so the file contains both escapes. Values wrap
    // past 0xFF: byte 168 is 0xC0 + 168 = 360, stored as 0x68.
    for (std::size_t i = 0; i < feature.bytes.size(); ++i)
        feature.bytes[i] = std::uint8_t(0xC0 + i);
    const QString name = TemplateFile::path(dir.path(), "5", 1);
    ASSERT_TRUE(TemplateFile::writeFeature(name, feature));
    // Written again: replaced, not appended to.
    ASSERT_TRUE(TemplateFile::writeFeature(name, feature));
    QByteArray halves;
    ASSERT_TRUE(TemplateFile::readTemplate(name, halves));
    ASSERT_EQ(halves.size(), 338);
    EXPECT_EQ(halves.left(169), halves.mid(169));
    EXPECT_EQ(std::uint8_t(halves[0]), 0xC0);
    EXPECT_EQ(std::uint8_t(halves[168]), std::uint8_t(0xC0 + 168));
}

TEST(TemplateFileIo, TerminalTemplatesRoundTripAndUnpackToUnusableFeatures)
{
    TempAppDir dir;
    QByteArray terminal(338, '\0');
    for (int i = 0; i < terminal.size(); ++i)
        terminal[i] = char(i * 7);
    const QString name = dir.file("Template/9_0.vtp");
    ASSERT_TRUE(TemplateFile::writeTemplate(name, terminal));
    QByteArray back;
    ASSERT_TRUE(TemplateFile::readTemplate(name, back));
    EXPECT_EQ(back, terminal);
    fpengine::ScannerFeature a, b;
    // Starts as true so that the check below proves a successful read clears it.
    bool malformed = true;
    ASSERT_TRUE(TemplateFile::readFeature(name, a, b, &malformed));
    EXPECT_FALSE(malformed);
    // Byte 0 of this pattern is 0, below the usable limit.
    EXPECT_LT(a.quality(), fpengine::kUsableQuality);
    EXPECT_FALSE(a.isUsable());
    // Exactly 338 bytes are accepted; one less is refused.
    EXPECT_FALSE(TemplateFile::writeTemplate(name, terminal.left(337)));
}

TEST(TemplateFileIo, MissingAndShortFilesAreRefused)
{
    TempAppDir dir;
    QByteArray t;
    fpengine::ScannerFeature a, b;
    bool malformed = true;
    EXPECT_FALSE(TemplateFile::readTemplate(dir.file("Template/1_0.vtp"), t));
    EXPECT_FALSE(TemplateFile::readFeature(dir.file("Template/1_0.vtp"), a, b, &malformed));
    // Both failures return false, and the flag tells them apart: a missing file is not malformed,
    // a short one is. The flag is false again before the last call, so true there was set by that
    // call.
    EXPECT_FALSE(malformed);
    ASSERT_TRUE(dir.write("Template/2_0.vtp", TemplateFile::build(filled(0), filled(0)).left(359)));
    EXPECT_FALSE(TemplateFile::readTemplate(dir.file("Template/2_0.vtp"), t));
    EXPECT_FALSE(TemplateFile::readFeature(dir.file("Template/2_0.vtp"), a, b, &malformed));
    EXPECT_TRUE(malformed);
}
