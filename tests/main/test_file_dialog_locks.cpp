// Opening a file dialog beside the database must leave SQLite's locks in place: a lost lock
// lets another process take itself for the last connection and delete the write-ahead log
// that this program still writes into.
#include "MainWindowFixture.h"

#include "FileDialogs.h"
#include "ProcessLocks.h"
#include "pages/ReportPage.h"
#include "pages/report/ReportOutput.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Shows the dialog, lets its file model list the folder and learn every file's icon and type
// (what a view asks when it paints), then cancels it.
int ListFolderThenCancel(QFileDialog& dialog, int* listed)
{
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return QDialog::Rejected;
    const QString folder = dialog.directory().absolutePath();
    const QModelIndex root = model->index(folder);
    for (int waited = 0; model->rowCount(root) == 0 && waited < 5000; waited += 20)
        QTest::qWait(20);
    for (int pass = 0; pass < 5; ++pass) {
        for (int r = 0; r < model->rowCount(root); ++r) {
            model->data(model->index(r, 0, root), Qt::DecorationRole);
            model->data(model->index(r, 2, root), Qt::DisplayRole);
        }
        QTest::qWait(100);
    }
    *listed = model->rowCount(root);
    dialog.reject();
    return QDialog::Rejected;
}

class FileDialogLocksTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create());
        show();
        // A committed write, so the write-ahead log and its index exist and are locked.
        exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (1, '2024-03-05 08:00:00', '0', 0)");
        FileDialogs::setRunner([this](QFileDialog& d) { return ListFolderThenCancel(d, &listed); });
    }
    void TearDown() override
    {
        FileDialogs::setRunner({});
        MainWindowFixture::TearDown();
    }
    ReportPage* page() { return window->reportPage(); }
    // The locks held on the database and on its shared-memory index.
    int locksHeld() const
    {
        return PosixLocksHeldOn(appDir.file("Chronex.db")) + PosixLocksHeldOn(appDir.file("Chronex.db-shm"));
    }
    // Another process that opens the database, counts the punches and closes it again.
    int punchesSeenByAnotherProcess()
    {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {appDir.file("Chronex.db"), QStringLiteral("SELECT count(*) FROM Checkinout;")});
        if (!shell.waitForFinished(10000) || shell.exitCode() != 0)
            return -1;
        return shell.readAllStandardOutput().trimmed().toInt();
    }

    int listed = 0;
};

TEST_F(FileDialogLocksTest, EveryFileDialogOfTheReportPageKeepsTheDatabaseLocks)
{
    const int before = locksHeld();
    ASSERT_GT(before, 0);
    struct Case {
        const char* dialog;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"workbook export", [this] { page()->M_OutClick(); }},
        {"CSV export folder", [this] { page()->M_Out2Click(); }},
        {"punch import", [this] { page()->M_InClick(); }},
        {"PDF of a report preview",
         [this] {
             page()->output().runPreview = [](QPrintPreviewDialog& preview) {
                 preview.show();
                 QApplication::processEvents();
                 if (auto* save = preview.findChild<QAction*>("SavePdf"))
                     save->trigger();
                 preview.close();
             };
             page()->M_DayClick();
         }},
    };
    for (const Case& c : cases) {
        listed = 0;
        c.open();
        EXPECT_GT(listed, 0) << c.dialog << ": the dialog did not list the program folder";
        // At least those held before: a read of the timed download may hold one more meanwhile.
        EXPECT_GE(locksHeld(), before) << c.dialog;
    }
}

TEST_F(FileDialogLocksTest, AnotherProcessAfterADialogKeepsTheLogAndSeesEveryPunch)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed";
    page()->M_OutClick();
    EXPECT_EQ(punchesSeenByAnotherProcess(), 1);
    EXPECT_TRUE(QFileInfo::exists(appDir.file("Chronex.db-wal")));
    exec("INSERT INTO Checkinout (Userid, CheckTime, CheckType, Checked) VALUES (1, '2024-03-05 17:00:00', '1', 0)");
    EXPECT_EQ(punchesSeenByAnotherProcess(), 2);
    EXPECT_TRUE(QFileInfo::exists(appDir.file("Chronex.db-wal")));
}

} // namespace
