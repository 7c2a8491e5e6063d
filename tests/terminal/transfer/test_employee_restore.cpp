#include "TransferFixture.h"

#include "EmployeeRestore.h"
#include "TemplateRecord.h"

using namespace TerminalFrame;

class RestoreTest : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        ASSERT_TRUE(link.OpenTerminal());
    }
    bool restore() { return RestoreEmployees(link, 1, context); }
    void addEmployees(int n, int first = 1)
    {
        for (int id = first; id < first + n; ++id)
            addEmployee(id, QStringLiteral("E%1").arg(id));
    }
    // The IDs of the write requests' records, one list per request.
    QVector<QVector<int>> writtenIds(int recordSize = 30) const
    {
        QVector<QVector<int>> out;
        for (const QByteArray& d : requestsOf(cmdWriteUsers)) {
            QVector<int> ids;
            for (int i = 0; i < std::uint8_t(d.at(0)); ++i)
                ids << std::uint8_t(d.at(1 + i * recordSize + 4)) + 256 * std::uint8_t(d.at(1 + i * recordSize + 3));
            out << ids;
            EXPECT_EQ(d.size(), 1 + int(ids.size()) * recordSize);
        }
        return out;
    }
    static QVector<int> range(int first, int last)
    {
        QVector<int> r;
        for (int i = first; i <= last; ++i)
            r << i;
        return r;
    }
};

TEST_F(RestoreTest, EmployeesGoInBatchesOfTheirNameWidth)
{
    addEmployees(30);
    ASSERT_TRUE(restore());
    EXPECT_EQ(writtenIds(), (QVector<QVector<int>> {range(1, 12), range(13, 24), range(25, 30)}));
    EXPECT_EQ(gaugeMax, 36);
    EXPECT_EQ(gaugePos, 36);
    EXPECT_EQ(lines, (QStringList {stamp("Restore employee and fingerprint information..."),
                                   stamp("Data restoration complete!")}));
    EXPECT_EQ(emulator.state().users.size(), 30);
    EXPECT_EQ(cursorDepth, 0);

    clearRequests();
    setWide(true);
    emulator.updateState([](TerminalState& s) { s.users.clear(); });
    ASSERT_TRUE(restore());
    EXPECT_EQ(writtenIds(40), (QVector<QVector<int>> {range(1, 8), range(9, 16), range(17, 24), range(25, 30)}));
    EXPECT_EQ(SimStoredUser(emulator.state(), 30).mid(12, 6), QByteArray("\0E\0" "3\0" "0", 6));
}

TEST_F(RestoreTest, EachAcceptedUserGetsHisTemplateFiles)
{
    addEmployees(4);
    writeTemplateFile(1, 1, SimTemplate(1, 1));
    writeTemplateFile(1, 2, SimTemplate(1, 2));
    writeTemplateFile(3, 2, SimTemplate(3, 2));
    ASSERT_TRUE(restore());
    const QVector<QByteArray> uploads = requestsOf(cmdUploadTemplate);
    ASSERT_EQ(uploads.size(), 3);
    EXPECT_EQ(uploads.at(0), TemplateRecord::build(1, 1, SimTemplate(1, 1)));
    EXPECT_EQ(uploads.at(1), TemplateRecord::build(1, 2, SimTemplate(1, 2)));
    EXPECT_EQ(uploads.at(2), TemplateRecord::build(3, 2, SimTemplate(3, 2)));
    EXPECT_EQ(SimStoredTemplate(emulator.state(), 3, 2), SimTemplate(3, 2));
}

TEST_F(RestoreTest, ARefusedUserIsReportedAndGetsNoTemplates)
{
    addEmployees(14);
    for (int id = 1; id <= 14; ++id)
        writeTemplateFile(id, 1, SimTemplate(std::uint64_t(id), 1));
    emulator.updateState([](TerminalState& s) { s.userFaults.refusedUsers = {2, 13}; });
    ASSERT_TRUE(restore());
    EXPECT_EQ(lines, (QStringList {stamp("Restore employee and fingerprint information..."),
                                   stamp("Data restoration complete!"), stamp("Restore employee information failure(2)"),
                                   stamp("Restore employee information failure(13)")}));
    EXPECT_EQ(requestsOf(cmdUploadTemplate).size(), 12);
    EXPECT_TRUE(SimStoredTemplate(emulator.state(), 2, 1).isEmpty());
    EXPECT_EQ(SimStoredTemplate(emulator.state(), 14, 1), SimTemplate(14, 1));
}

TEST_F(RestoreTest, TheFailedBatchValueAsAMaskRefusesNobody)
{
    // A batch of up to 12 has bits 0 to 11 of 0xAFFF set: everybody was taken.
    addEmployees(12);
    writeTemplateFile(12, 1, SimTemplate(12, 1));
    emulator.registerCommand(cmdWriteUsers, [write = SimWriteUsersHandler()](TerminalState& s, const QByteArray& d) {
        write(s, d);
        return TerminalEmulator::Answer {2, QByteArray("\xAF\xFF", 2)};
    });
    ASSERT_TRUE(restore());
    EXPECT_EQ(requestsOf(cmdUploadTemplate).size(), 1);
    EXPECT_EQ(lines.last(), stamp("Data restoration complete!"));
}

TEST_F(RestoreTest, AFailedBatchOrTemplateEndsTheRestore)
{
    addEmployees(30);
    writeTemplateFile(5, 2, SimTemplate(5, 2));
    failReply(cmdWriteUsers, 2, SimFault::Stall);
    EXPECT_FALSE(restore());
    EXPECT_EQ(lines.last(), stamp("Restore employee information failure."));
    EXPECT_EQ(writtenIds().size(), 2);
    // The second batch reached the terminal, only its reply was lost; the third never went.
    EXPECT_EQ(emulator.state().users.size(), 24);
    EXPECT_EQ(SimStoredTemplate(emulator.state(), 5, 2), SimTemplate(5, 2));

    lines.clear();
    clearRequests();
    emulator.updateState([](TerminalState& s) { s.userFaults.refusedTemplates.insert({5, 2}); });
    EXPECT_FALSE(restore());
    EXPECT_EQ(lines.last(), stamp("Restore employee information failure(5)"));
    EXPECT_EQ(writtenIds().size(), 1); // the later batches are not sent
}

TEST_F(RestoreTest, NoEmployeesGivesTheNoticeAndSendsNothing)
{
    EXPECT_TRUE(restore());
    EXPECT_EQ(notices, QStringList {"No employee information in the database. "});
    EXPECT_TRUE(requestsOf(cmdWriteUsers).isEmpty());
}

TEST_F(RestoreTest, WhatARecordCannotCarryIsSkippedOrSentAsNone)
{
    addEmployee(0, "Zero");
    addEmployee(1, "Pin", "12a");
    addEmployee(2, "Card", "42", "4294967295");
    addEmployee(3, "Fine", "0042", "123456", 1);
    addEmployee(3000000000LL, "Big");
    ASSERT_TRUE(restore());
    EXPECT_EQ(writtenIds(), QVector<QVector<int>> {(QVector<int> {1, 2, 3})});
    const TerminalState s = emulator.state();
    EXPECT_EQ(SimStoredUser(s, 1).mid(5, 3), QByteArray("\xFF\xFF\xFF", 3));
    EXPECT_EQ(SimStoredUser(s, 2).mid(5, 7), QByteArray("\x20\x00\x2A\xFF\xFF\xFF\xFF", 7));
    EXPECT_EQ(SimStoredUser(s, 3).mid(5, 7), QByteArray("\x40\x00\x2A\x00\x01\xE2\x40", 7));
    EXPECT_EQ(lines, (QStringList {
                         stamp("Restore employee and fingerprint information..."),
                         stamp("Data restoration complete!"),
                         stamp("Employee ID 0 is outside 1 to 2147483647; skipped."),
                         stamp("The password or card number of employee 1 does not fit a terminal user; it was sent as none."),
                         stamp("The password or card number of employee 2 does not fit a terminal user; it was sent as none."),
                         stamp("Employee ID 3000000000 is outside 1 to 2147483647; skipped."),
                     }));
}
