/*
 * Runs the terminal registry against a new SQLite file for each test, then checks the in-memory
 * list entry made from a stored row. Forms go through SaveTerminalForm, which answers with a
 * result code and fills a TerminalRow, and the registry is read back to see what was stored. The
 * fixture has to create the file, open the database and hand its connection to the registry in
 * that order. The last test needs no database and works on a TerminalEntry and a TMachineInfo
 * alone.
 */
#include "TerminalForm.h"
#include "TerminalRegistry.h"

#include "Database.h"
#include "TempAppDir.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The defaults describe a USB terminal without an address, so a case that gives three arguments
// stays clear of the address check.
TerminalForm form(const char* number, const char* id, const char* name, int mode = lmUsb, const char* ip = "")
{
    return {QString::fromLatin1(number), QString::fromLatin1(id), QString::fromLatin1(name), mode, QString::fromLatin1(ip)};
}

} // namespace

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Database::createBlankSqlite(dir.file(QStringLiteral("Chronex.db"))));
        ASSERT_TRUE(database.open(QString(), dir.path())) << database.lastError().toStdString();
        // The member starts on an empty QSqlDatabase, because a connection exists only once open()
        // has succeeded.
        registry = TerminalRegistry(database.connection());
    }

    TerminalFormResult add(const TerminalForm& f)
    {
        TerminalRow row;
        // The false flag selects adding; the modify test passes true. The filled row is dropped,
        // as these callers look only at the result.
        return SaveTerminalForm(registry, f, false, row);
    }
    QStringList numbers()
    {
        QVector<TerminalRow> rows;
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(registry.loadAll(rows));
        QStringList n;
        for (const TerminalRow& r : rows)
            n << r.number;
        return n;
    }
    // Counts with plain SQL instead of asking the registry, so a refused form that wrote a row
    // anyway would be noticed. next() must come before value(), as a new result stands before its
    // first row.
    int rowCount()
    {
        QSqlQuery q(database.connection());
        q.exec(QStringLiteral("select count(*) from FingerClient"));
        q.next();
        return q.value(0).toInt();
    }

    // Declared first and so destroyed last, after the database whose file lies in this folder.
    TempAppDir dir;
    Database database {QStringLiteral("registry-test")};
    TerminalRegistry registry {QSqlDatabase()};
};

TEST_F(RegistryTest, NumbersAreProposedAsNumbersAndListedInTextOrder)
{
    EXPECT_EQ(registry.proposeNextNumber(), QStringLiteral("1"));
    EXPECT_TRUE(numbers().isEmpty());
    // Adds numbers 1 to 10 with IDs 101 to 110. The QByteArray temporaries live until the full
    // expression ends, so their pointers stay valid while form() copies the text.
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(add(form(QByteArray::number(i).constData(), QByteArray::number(100 + i).constData(), "T")),
                  TerminalFormResult::Saved);
    // Compared as text, "9" would be the highest and the proposal would be "10", which is taken.
    // The numeric maximum 10 gives 11.
    EXPECT_EQ(registry.proposeNextNumber(), QStringLiteral("11"));
    EXPECT_EQ(numbers(), QStringList({"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(RegistryTest, AddChecksCompletenessAddressAndUniqueness)
{
    ASSERT_EQ(add(form("007", "0042", "Gate", lmLanServer, "192.168.0.50")), TerminalFormResult::Saved);
    const auto stored = registry.findByNumber(QStringLiteral("007"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->terminalId, 42);   // leading zeros dropped from the ID ...
    EXPECT_EQ(stored->number, "007");    // ... but kept in the number
    EXPECT_EQ(stored->ipAddress, "192.168.0.50");

    // Terminal 007 with ID 42 is already stored. In server mode an empty address counts as
    // incomplete, while "0" and the three-part address are present but malformed.
    const struct { TerminalForm f; TerminalFormResult r; } cases[] = {
        {form("", "5", "A"), TerminalFormResult::Incomplete},
        {form("5", "", "A"), TerminalFormResult::Incomplete},
        {form("5", "5", ""), TerminalFormResult::Incomplete},
        {form("5", "5", "A", lmLanServer, ""), TerminalFormResult::Incomplete},
        {form("5", "5", "A", lmLanServer, "0"), TerminalFormResult::BadAddress},
        {form("5", "5", "A", lmLanServer, "192.168.1"), TerminalFormResult::BadAddress},
        {form("007", "5", "A"), TerminalFormResult::Repeated},
        {form("5", "42", "A"), TerminalFormResult::Repeated},
        {form("5", "00042", "A"), TerminalFormResult::Repeated}, // the same ID as a number
    };
    for (const auto& c : cases)
        EXPECT_EQ(add(c.f), c.r) << c.f.number.toStdString() << "/" << c.f.terminalId.toStdString();
    // All nine forms were refused without leaving a row, so only 007 remains.
    EXPECT_EQ(rowCount(), 1);

    // Other link modes take no address, even a typed one.
    ASSERT_EQ(add(form("8", "8", "Door", lmLanClient, "1.2.3.4")), TerminalFormResult::Saved);
    EXPECT_TRUE(registry.findByNumber(QStringLiteral("8"))->ipAddress.isEmpty());
}

TEST_F(RegistryTest, ModifyKeepsItsOwnIdRefusesAnothersAndKeepsTheOldAddress)
{
    ASSERT_EQ(add(form("1", "11", "A", lmLanServer, "10.0.0.1")), TerminalFormResult::Saved);
    ASSERT_EQ(add(form("2", "22", "B")), TerminalFormResult::Saved);

    TerminalRow row;
    // ID 22 belongs to terminal 2, so terminal 1 may not take it. The next save repeats terminal
    // 1's own ID 11, which is no clash.
    EXPECT_EQ(SaveTerminalForm(registry, form("1", "22", "A"), true, row), TerminalFormResult::Repeated);
    ASSERT_EQ(SaveTerminalForm(registry, form("1", "11", "Renamed", lmLanClient), true, row), TerminalFormResult::Saved);
    EXPECT_EQ(row.name, "Renamed");
    EXPECT_EQ(row.linkMode, lmLanClient);
    EXPECT_EQ(row.ipAddress, "10.0.0.1"); // only the server mode writes the address

    // Back in server mode the typed address replaces the old one, and "0033" is stored as 33.
    ASSERT_EQ(SaveTerminalForm(registry, form("1", "0033", "A", lmLanServer, "10.0.0.9"), true, row),
              TerminalFormResult::Saved);
    EXPECT_EQ(row.terminalId, 33);
    EXPECT_EQ(row.ipAddress, "10.0.0.9");

    TerminalEntry entry = EntryFromRow(*registry.findByNumber(QStringLiteral("2")));
    // Online state, check mark and firmware are set on the entry only; the update from the saved
    // row below must leave them alone.
    entry.markOnline(true);
    entry.checked = false;
    entry.setSubItem(TerminalEntry::siFirmware, QStringLiteral("V2.05"));
    ASSERT_EQ(SaveTerminalForm(registry, form("2", "23", "Back"), true, row), TerminalFormResult::Saved);
    UpdateEntryFromRow(entry, row);
    EXPECT_EQ(entry.caption, "2[Back]");
    EXPECT_EQ(entry.subItems, QStringList({"2", "Back", "23", "0", "", "1", "", "V2.05", ""}));
    EXPECT_FALSE(entry.checked);
}

TEST_F(RegistryTest, StoredAddressDeleteAndAddressUpdate)
{
    ASSERT_EQ(add(form("1", "11", "A", lmLanServer, "10.0.0.1")), TerminalFormResult::Saved);
    ASSERT_EQ(add(form("2", "22", "B")), TerminalFormResult::Saved);
    EXPECT_EQ(registry.storedIpAddress(QStringLiteral("1")), QStringLiteral("10.0.0.1"));
    // A terminal stored without an address and a number that is not stored both give a false
    // result.
    EXPECT_FALSE(registry.storedIpAddress(QStringLiteral("2")));
    EXPECT_FALSE(registry.storedIpAddress(QStringLiteral("3")));

    // Takes the terminal ID, 22, where the lookups and remove() take the number. The address is
    // written although terminal 2 is a USB one.
    ASSERT_TRUE(registry.setIpAddress(22, QStringLiteral("172.16.0.5")));
    EXPECT_EQ(registry.findByNumber(QStringLiteral("2"))->ipAddress, "172.16.0.5");

    ASSERT_TRUE(registry.remove(QStringLiteral("1")));
    EXPECT_EQ(numbers(), QStringList({"2"}));
}

TEST(TerminalEntryTest, LoadAndCurrentTerminal)
{
    // The ID is above 2147483647, so it would not survive a signed 32-bit integer on its way to
    // the text or to TMachineInfo.
    TerminalEntry e = EntryFromRegistry(QStringLiteral("3"), QStringLiteral("Gate"), 4000000001LL, lmLanServer,
                                        QStringLiteral("10.0.0.3"));
    EXPECT_TRUE(e.checked);
    EXPECT_EQ(e.caption, "3[Gate]");
    EXPECT_EQ(e.subItems, QStringList({"3", "Gate", "4000000001", "1", "10.0.0.3", "0", "", "", ""}));
    EXPECT_EQ(e.image(), TerminalEntry::OfflineImage);
    e.markOnline(true);
    EXPECT_EQ(e.image(), TerminalEntry::OnlineImage);

    TMachineInfo current;
    // Model and Connected are set beforehand to show what loading leaves and what it resets.
    // Connected ends false even though the entry is marked online: being online does not mean that
    // a link is open.
    current.Model = QStringLiteral("kept");
    current.Connected = true;
    LoadCurrentTerminal(e, current);
    EXPECT_EQ(current.Number, 3);
    EXPECT_EQ(current.TerminalId, 4000000001LL);
    EXPECT_EQ(current.Name, "Gate");
    EXPECT_EQ(current.Caption, "3[Gate]");
    EXPECT_EQ(current.LinkMode, lmLanServer);
    EXPECT_EQ(current.IpAddress, "10.0.0.3");
    EXPECT_EQ(current.Model, "kept");
    EXPECT_FALSE(current.Connected);
}
