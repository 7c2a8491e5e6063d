// The Time Clock page's flash-disk group over a fake drive list and plain folders as disks.
#include "MainWindowFixture.h"
#include "pages/clock/OperationButtons.h"

#include "RemovableDrives.h"
#include "pages/clock/FlashPanel.h"
#include "pages/clock/OperationPanel.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Reads the test's own list through a pointer at each call, so plugging in or pulling out a drive
// is just a change to that list.
class FakeDrives final : public RemovableDrives
{
public:
    explicit FakeDrives(QStringList* drives) : m_drives(drives) {}
    QStringList mountedDrives() const override { return *m_drives; }

private:
    QStringList* m_drives;
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

class FlashPageTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create());
        panel = window->flashPanel();
        ASSERT_TRUE(panel);
        // Done before show(), so the visible page works with the test's folders and not with real
        // drives of the PC.
        panel->setDrives(std::make_unique<FakeDrives>(&drives));
        ASSERT_TRUE(disk.isValid());
        show();
        // Drops prompts from start-up; the tests compare the complete list of prompts.
        prompts.boxes.clear();
    }

    // Creates the folder if needed and returns the same path for the same name, so it serves both
    // for setting up a drive and in the expectations.
    QString drive(const char* name)
    {
        const QString path = disk.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return path;
    }
    // Makes the parent folders too, which lets a test put a file into a subfolder of the stick.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList choices() const
    {
        QStringList items;
        for (int i = 0; i < panel->C_U->count(); ++i)
            items << panel->C_U->itemText(i);
        return items;
    }
    QString memo() const { return find<QPlainTextEdit>("Memo1")->toPlainText(); }

    FlashPanel* panel = nullptr;
    QStringList drives;
    QTemporaryDir disk;
};

TEST_F(FlashPageTest, TheDriveListIsRefreshedByItsButtonAndWhenThePageIsShown)
{
    drives = {drive("E"), drive("F"), drive("G")};
    find<QToolButton>("S_Clock")->click();
    EXPECT_EQ(choices(), drives);
    // A refresh selects the last drive found.
    EXPECT_EQ(panel->C_U->currentText(), drive("G"));

    drives = {drive("H")};
    EXPECT_EQ(panel->C_U->count(), 3); // kept until the next refresh
    panel->U_Refresh->click();
    EXPECT_EQ(choices(), drives);

    drives.clear();
    panel->U_Refresh->click();
    EXPECT_EQ(panel->C_U->count(), 0);
    // Each of the three buttons has to give its own notice, hence the three equal texts.
    for (QPushButton* b : {panel->U_Record, panel->U_Backup, panel->U_Restore})
        b->click();
    EXPECT_EQ(prompts.texts(), QStringList(3, QStringLiteral("Cannot find the U disk in your PC!")));

    // With the list empty, a button looks for drives first.
    prompts.boxes.clear();
    drives = {drive("K")};
    // The complaint about a missing bak.kq shows that the job got past the search for drives and
    // looked into K.
    panel->U_Record->click();
    EXPECT_EQ(panel->C_U->currentText(), drive("K"));
    EXPECT_EQ(prompts.texts(), QStringList {"Can not find the bak.kq file in the U disk!"});
}

// A stick taken out after the list was made: its mount folder stays behind on the PC's own
// disk, and nothing may be read from or written into it.
TEST_F(FlashPageTest, ADriveTakenOutSinceTheListWasMadeIsNotUsed)
{
    drives = {drive("E"), drive("F")};
    panel->U_Refresh->click();
    ASSERT_EQ(panel->C_U->currentText(), drive("F"));
    // F is gone from the list, but its folder still exists, so an export into it would succeed
    // unnoticed.
    drives = {drive("E")};
    panel->U_Restore->click();
    EXPECT_EQ(prompts.texts(), QStringList {"Cannot find the U disk in your PC!"});
    EXPECT_TRUE(QDir(drive("F")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(memo().contains(QStringLiteral("successfully"))) << memo().toStdString();
    // The refused job also refreshed the list, which now offers E alone.
    EXPECT_EQ(choices(), drives);
}

TEST_F(FlashPageTest, EmployeesComeInAndGoOutThroughTheChosenDrive)
{
    drives = {drive("STICK")};
    panel->U_Refresh->click();
    writeFile(drive("STICK") + QStringLiteral("/bak.yg2"),
              hex("000002"
                  "0000 0000 07" "40 002A" "0001 E240" "416E 6E00 0000 0000 0000" "00 01 000000 D0"
                  "0000 0000 08" "FF FFFF" "FFFF FFFF" "426F 6200 0000 0000 0000" "00 01 000000 40"));
    // U_Backup reads the stick into the database and U_Restore writes the database to the stick,
    // the reverse of what the names suggest.
    panel->U_Backup->click();
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_TRUE(memo().contains(QStringLiteral("User number:2 ; Success:2"))) << memo().toStdString();
    EXPECT_EQ(find<QLabel>("L_Total")->text(), "2");
    EXPECT_FALSE(ctx().busy().isBusy());

    // With the imported file gone, the bak.yg2 in the final listing can come only from the export.
    QFile::remove(drive("STICK") + QStringLiteral("/bak.yg2"));
    panel->U_Restore->click();
    EXPECT_TRUE(memo().endsWith(QStringLiteral("Backup the user to U disk successfully!"))) << memo().toStdString();
    EXPECT_EQ(QDir(drive("STICK")).entryList(QDir::Files), (QStringList {"bak.yg2", "bak.yg5", "bak.zw"}));
}

TEST_F(FlashPageTest, WhileAFlashJobRunsNothingElseStartsAndTheWindowStaysOpen)
{
    exec(QStringLiteral("INSERT INTO Userinfo (Userid, Name) VALUES (7, 'Ann')"));
    drives = {drive("STICK")};
    panel->U_Refresh->click();
    // The record file lies in a subfolder, so the root of the stick holds no files, and any export
    // started during the import would show up there.
    writeFile(drive("STICK") + QStringLiteral("/12345/bak.kq"),
              hex("000002" "0000 0000 07" "0000 0000" "00 00 000000" "0000 0000 07" "0000 003C" "00 01 000000"));
    // Queued while the import lets window messages through.
    bool sawBusy = false;
    // Queued before the click, so it runs when the import first processes events. Its clicks are
    // therefore nested inside the running job.
    QTimer::singleShot(0, window.get(), [&] {
        sawBusy = ctx().busy().isBusy();
        window->close();
        window->operations()->buttons().T_New->click();   // would ask for a ticked terminal
        panel->U_Restore->click();              // would write the export
        panel->U_Refresh->click();
        panel->U_Record->click();
    });
    panel->U_Record->click();
    // Had the import let no events through, the nested clicks would not have happened during it
    // and the checks below would prove nothing.
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(choices(), drives);
    // A second import started by the nested U_Record click would have written this line twice.
    EXPECT_EQ(memo().count(QStringLiteral("Records number:2 ; Success:2")), 1) << memo().toStdString();
    EXPECT_EQ(QDir(drive("STICK")).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(ctx().busy().isBusy());

    // A terminal job running: the flash buttons do nothing.
    ctx().busy().setBusy(true);
    panel->U_Record->click();
    panel->U_Restore->click();
    ctx().busy().setBusy(false);
    // The timed download has its own flag, and it must block the flash buttons just as a terminal
    // job does.
    ctx().busy().setAutoBusy(true);
    panel->U_Backup->click();
    ctx().busy().setAutoBusy(false);
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_EQ(memo().count(QStringLiteral("Records number:2 ; Success:2")), 1);
}
