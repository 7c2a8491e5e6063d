/*
 * Checks the CSV export of a run and the replacing of a single file. Each test works in a
 * temporary folder of its own, calls the writer, then reads the bytes back. Listing the folder
 * afterwards shows whether files were left behind or are absent.
 */
#include "ReplaceFile.h"
#include "ReportFixture.h"
#include "ResultCsvFiles.h"
#include "TempAppDir.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace reportfixture;

namespace {

// Hidden entries count too, so a leftover temporary file with a leading dot would show. Sorting by
// name makes the list comparable as a whole.
QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(ResultCsvFiles, TheFourFilesByteForByte)
{
    TempAppDir dir;
    // One title list per file. An empty list keeps the built-in titles, so just the third file
    // gets the English ones.
    const QList<QStringList> titles = {
        {}, {}, {"Dept", "ID", "Name", "Duty", "Actual", "Absent", "Late", "Early", "Overtime", "Business", "Leave", "Work"}, {}};
    ASSERT_TRUE(ResultCsvFiles::writeAll(dir.path(), result(), titles));

    // The expected bytes begin with the first title, so a byte order mark would fail the
    // comparison.
    EXPECT_EQ(dir.read("Data1.csv"), QStringLiteral("部门,编号,姓名,考勤时间\r\n"
                                                     "Sales,7,Ann,2024-03-04 08:59:00\r\n"
                                                     "Sales,7,Ann,2024-03-04 18:02:00\r\n")
                                         .toUtf8());
    // An unset time slot or leave class gives an empty field, while a zero figure is written as 0.
    // Late, early and overtime stay in minutes, as in the day rows.
    EXPECT_EQ(dir.read("Data2.csv"),
              QStringLiteral("部门,编号,姓名,日期,星期,时间段1,时间段2,迟到,早退,旷工,加班,工作时间,请假类别,请假时长\r\n"
                             "Sales,7,Ann,2024-03-04,Mon,09:00-18:00,,0,0,0,0,8,,0\r\n"
                             "Sales,7,Ann,2024-03-05,Mon,,,25,5,0,0,7.5,,0\r\n"
                             "Sales,7,Ann,2024-03-06,Mon,,,0,0,0,0,0,Sick Leave,8\r\n"
                             "Works,12,Bo,2024-03-04,Mon,,,0,0,8,0,0,,0\r\n"
                             "Works,12,Bo,2024-03-05,Mon,,,35,0,0,45,8.75,,0\r\n")
                  .toUtf8());
    EXPECT_EQ(dir.read("Data3.csv"), QByteArray("Dept,ID,Name,Duty,Actual,Absent,Late,Early,Overtime,Business,Leave,Work\r\n"
                                                "Sales,7,Ann,3,2,0,1,1,0,0,8,15.5\r\n"
                                                "Works,12,Bo,2,1,1,1,0,0.75,0,0,8.75\r\n"));
    // The remark's comma and quotes stay inside their column.
    EXPECT_EQ(dir.read("Data4.csv"), QStringLiteral("部门,编号,姓名,开始时间,结束时间,类别,备注\r\n"
                                                     "Sales,7,Ann,2024-03-06 00:00:00,2024-03-06 23:59:59,Sick Leave,\"flu, \"\"bad\"\"\"\r\n")
                                         .toUtf8());
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"Data1.csv", "Data2.csv", "Data3.csv", "Data4.csv"}));
}

TEST(ResultCsvFiles, FolderNamesAndProgressPerFile)
{
    EXPECT_EQ(ResultCsvFiles::fileNames("/tmp/out").at(0), "/tmp/out/Data1.csv");
    // The root already ends in a slash, so joining must not double it.
    EXPECT_EQ(ResultCsvFiles::fileNames("/").at(3), "/Data4.csv");

    TempAppDir dir;
    QString folder = dir.path();
    // Passes the folder without its closing slash; the reads through dir below still have to find
    // the files in the same place.
    folder.chop(1);
    std::vector<std::tuple<int, int, int>> steps;
    // Each call reports the file number from 1, the rows done and the row total. Row 0 comes
    // before the first row, so a file of n rows reports n + 1 times: 3 + 6 + 3 + 2 = 14 steps
    // here.
    ASSERT_TRUE(ResultCsvFiles::writeAll(folder, result(), {},
                                         [&](int file, int row, int rows) { steps.emplace_back(file, row, rows); }));
    const std::vector<std::tuple<int, int, int>> expected = {
        {1, 0, 2}, {1, 1, 2}, {1, 2, 2}, {2, 0, 5}, {2, 1, 5}, {2, 2, 5}, {2, 3, 5}, {2, 4, 5}, {2, 5, 5},
        {3, 0, 2}, {3, 1, 2}, {3, 2, 2}, {4, 0, 1}, {4, 1, 1}};
    EXPECT_EQ(steps, expected);

    // An empty run gives the title lines only.
    ASSERT_TRUE(ResultCsvFiles::writeAll(folder, StatRunResult{}, {}));
    EXPECT_EQ(dir.read("Data3.csv"), QStringLiteral("部门,编号,姓名,应到,实到,旷工,迟到,早退,加班,公出,请假,工作时间\r\n").toUtf8());
}

TEST(ResultCsvFiles, AFailedFileKeepsWhatItWouldHaveReplaced)
{
    TempAppDir dir;
    dir.write("Data1.csv", "old 1");
    dir.write("Data3.csv", "old 3");
    // Data2.csv is a folder holding a file: it cannot be replaced.
    dir.write("Data2.csv/keep", "x");
    QString error, failed;
    EXPECT_FALSE(ResultCsvFiles::writeAll(dir.path(), result(), {}, {}, &error, &failed));
    EXPECT_EQ(failed, dir.file("Data2.csv"));
    EXPECT_FALSE(error.isEmpty());
    // Files are replaced one after another with no rollback: Data1.csv was finished before
    // Data2.csv failed, so it has the new contents.
    EXPECT_TRUE(dir.read("Data1.csv").startsWith(QStringLiteral("部门").toUtf8()));
    EXPECT_EQ(dir.read("Data3.csv"), "old 3");
    // Writing stops at the first failure, hence no Data4.csv.
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"Data1.csv", "Data2.csv", "Data3.csv"}));
}

TEST(ReplaceFile, WriterFailureLeavesTheTargetAndNoTemporaryFile)
{
    TempAppDir dir;
    dir.write("out.xlsx", "previous");
    QString error;
    EXPECT_FALSE(ReplaceFileWith(
        dir.file("out.xlsx"),
        [](const QString& temp, QString* e) {
            // The file object closes when the lambda returns, so the half-written file is no
            // longer open when ReplaceFileWith takes over again.
            QFile f(temp);
            f.open(QIODevice::WriteOnly);
            f.write("half");
            *e = "disk full";
            return false;
        },
        &error));
    // The writer's own message reaches the caller unchanged.
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(dir.read("out.xlsx"), "previous");
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"out.xlsx"});
}
