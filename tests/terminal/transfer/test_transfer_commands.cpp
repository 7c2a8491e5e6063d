#include "TransferFixture.h"

#include "TemplateRecord.h"
#include "TemplateTransfer.h"
#include "TransferCommands.h"

#include <QDir>
#include <QFile>

using namespace TerminalFrame;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

// Exchanges against answers worked out by hand.
class TransferCommandsTest : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        ASSERT_TRUE(link.OpenTerminal());
    }
    // The next replies to `command` are exactly these.
    void answerWith(std::uint8_t command, std::uint8_t ack, const QByteArray& data = {}, std::uint8_t code = 0)
    {
        emulator.registerCommand(command, [=](TerminalState&, const QByteArray&) {
            return TerminalEmulator::Answer {ack, data, code};
        });
    }
};

TEST_F(TransferCommandsTest, WriteRepliesAndTheirMasks)
{
    struct Case {
        const char* what;
        std::uint8_t ack;
        QByteArray data;
        std::uint8_t code;
        bool batchOk;
        std::uint16_t mask;
        bool singleOk;
    };
    const Case cases[] = {
        {"all taken", 0, {}, 0, true, 0xFFFF, true},
        {"third refused", 2, hex("0FFB"), 0, true, 0x0FFB, true},
        {"first refused", 2, hex("FFFE"), 0, true, 0xFFFE, false},
        {"ack 2 without a mask", 2, {}, 0, true, 0xFFFF, true},
        {"a mask needs two bytes", 2, hex("0F"), 0, true, 0xFFFF, true},
        {"the failed-batch value as a mask", 3, hex("AFFF"), 0, true, 0xAFFF, true},
        {"refused as a whole", 1, hex("0000"), 0, false, 0xAFFF, false},
        {"wrong reply code", 0, {}, 0xF4, false, 0xAFFF, false},
    };
    const QByteArray record(30, '\x11');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerWith(cmdWriteUsers, c.ack, c.data, c.code);
        std::uint16_t mask = 0x1234;
        EXPECT_EQ(UploadUserBatch(link, 1, record + record, 2, mask), c.batchOk);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(UploadOneUser(link, 1, record), c.singleOk);
    }
    // The request: count byte, then the records as built.
    EXPECT_EQ(requestsOf(cmdWriteUsers).first(), QByteArray(1, '\x02') + record + record);
    EXPECT_EQ(requestsOf(cmdWriteUsers).last(), QByteArray(1, '\x01') + record);
}

TEST_F(TransferCommandsTest, ReadRequestsAndWholeRecords)
{
    QByteArray reply = hex("03");
    for (int i = 1; i <= 2; ++i)
        reply += SimUserRecord(SimUser {std::uint64_t(i), QStringLiteral("N%1").arg(i)}, false);
    reply += QByteArray(17, '\x01'); // the start of a third record, cut off
    answerWith(cmdReadUsers, 0, reply);
    QVector<TerminalUser> users;
    ASSERT_TRUE(ReadUserBatch(link, 1, true, 12, false, codePage, users));
    ASSERT_TRUE(ReadUserBatch(link, 1, false, 3, false, codePage, users));
    EXPECT_EQ(requestsOf(cmdReadUsers), (QVector<QByteArray> {hex("010C"), hex("0003")}));
    ASSERT_EQ(users.size(), 4);
    EXPECT_EQ(users.at(1).name, "N2");

    answerWith(cmdReadUsers, 1, {});
    EXPECT_FALSE(ReadUserBatch(link, 1, false, 3, false, codePage, users));
    EXPECT_EQ(users.size(), 4);
}

TEST_F(TransferCommandsTest, TemplateDownloadWritesRefusesOrLeavesTheFile)
{
    const QByteArray fresh = SimTemplate(123, 2);
    const QByteArray old = SimTemplate(999, 1);
    struct Case {
        const char* what;
        std::uint8_t ack;
        QByteArray data;
        std::uint8_t code;
        bool ok;
        QByteArray file; // what the file holds afterwards
    };
    const Case cases[] = {
        {"written", 0, fresh, 0, true, fresh},
        {"no template for this finger", 2, {}, 0, true, old},
        {"refused", 1, {}, 0, false, old},
        {"short reply", 0, fresh.left(337), 0, false, old},
        {"wrong reply code", 0, fresh, 0xC5, false, old},
        {"longer reply: the template only", 0, fresh + "xyz", 0, true, fresh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTemplateFile(123, 2, old);
        clearRequests();
        answerWith(cmdDownloadTemplate, c.ack, c.data, c.code);
        EXPECT_EQ(DownloadTemplate(link, templates, 123, 2, 1), c.ok);
        EXPECT_EQ(requestsOf(cmdDownloadTemplate), QVector<QByteArray> {hex("00 0000 007B 02")});
        EXPECT_EQ(templateFile(123, 2), c.file);
    }
    EXPECT_TRUE(QFile::exists(dir.file("Template/123_1.vtp")));
    // Nothing but the template files is left in the folder.
    EXPECT_EQ(QDir(dir.file("Template")).entryList(QDir::Files), QStringList {"123_1.vtp"});

    // With no file before, "no template" writes none.
    answerWith(cmdDownloadTemplate, 2, {});
    EXPECT_TRUE(DownloadTemplate(link, templates, 124, 1, 1));
    EXPECT_FALSE(QFile::exists(dir.file("Template/124_0.vtp")));
}

TEST_F(TransferCommandsTest, AScratchFileLeftByAnEndedWriteIsReplacedWithTheTemplate)
{
    // A write that ended half way (the program was killed) left its scratch file behind, with
    // and without the template file it would have replaced.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "file there before" : "no file before");
        QDir(dir.file("Template")).removeRecursively();
        if (before)
            writeTemplateFile(123, 2, SimTemplate(999, 1));
        ASSERT_TRUE(QDir().mkpath(dir.file("Template")));
        ASSERT_TRUE(dir.write(QStringLiteral("Template/123_1.vtp.part"), "half a file"));
        TemplateFolder folder(dir.path()); // the next operation's
        answerWith(cmdDownloadTemplate, 0, SimTemplate(123, 2));
        EXPECT_TRUE(DownloadTemplate(link, folder, 123, 2, 1));
        EXPECT_EQ(templateFile(123, 2), SimTemplate(123, 2));
        EXPECT_EQ(QDir(dir.file("Template")).entryList(QDir::Files), QStringList {"123_1.vtp"});
    }
}

TEST_F(TransferCommandsTest, FingersBeyondTheLinksTwoAreNeverAsked)
{
    clearRequests();
    for (const int finger : {0, 3, 10})
        EXPECT_FALSE(DownloadTemplate(link, templates, 5, finger, 1)) << finger;
    EXPECT_TRUE(requestsOf(cmdDownloadTemplate).isEmpty());
}

TEST_F(TransferCommandsTest, ATemplateThatCannotBeWrittenFailsTheDownload)
{
    // A file where the folder should be: nothing can be written into it.
    ASSERT_TRUE(dir.write(QStringLiteral("Template"), "not a folder"));
    answerWith(cmdDownloadTemplate, 0, SimTemplate(5, 1));
    EXPECT_FALSE(DownloadTemplate(link, templates, 5, 1, 1));
    EXPECT_EQ(dir.read(QStringLiteral("Template")), QByteArray("not a folder"));
}

TEST_F(TransferCommandsTest, TemplateUploadSendsOnlyUsableFiles)
{
    const QByteArray t = SimTemplate(123, 2);
    writeTemplateFile(123, 2, t);
    answerWith(cmdUploadTemplate, 0);
    EXPECT_TRUE(UploadTemplate(link, templates, 123, 2, 1));
    EXPECT_EQ(requestsOf(cmdUploadTemplate), QVector<QByteArray> {hex("00 0000 007B 02") + t});

    answerWith(cmdUploadTemplate, 1);
    EXPECT_FALSE(UploadTemplate(link, templates, 123, 2, 1));
    answerWith(cmdUploadTemplate, 0, {}, 0xC6);
    EXPECT_FALSE(UploadTemplate(link, templates, 123, 2, 1));

    // No file, a file cut short, a checksum wrong: nothing sent, and done.
    clearRequests();
    const QByteArray whole = dir.read(QStringLiteral("Template/123_1.vtp"));
    QByteArray wrongSum = whole;
    wrongSum[177] = char(wrongSum.at(177) ^ 0x01);
    ASSERT_TRUE(dir.write(QStringLiteral("Template/7_0.vtp"), whole.left(359)));
    ASSERT_TRUE(dir.write(QStringLiteral("Template/8_0.vtp"), wrongSum));
    for (const int id : {6, 7, 8})
        EXPECT_TRUE(UploadTemplate(link, templates, std::uint64_t(id), 1, 1)) << id;
    EXPECT_TRUE(requestsOf(cmdUploadTemplate).isEmpty());
}
