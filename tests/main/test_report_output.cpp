/*
 * Feeds one hand-built run to the report page and checks what its outputs make of it: four CSV
 * files, a workbook, and a print preview saved as PDF. The function members of page()->output()
 * are replaced by lambdas, so a click handler gets its folder, file name or preview from the test
 * and no dialog waits for a user. The handlers are called directly, then the written files and the
 * recorded prompts are compared. The last test needs no window: it measures the font chosen for a
 * single cell against that cell's size.
 */
#include "MainWindowFixture.h"
#include "pages/ReportPage.h"
#include "pages/report/ReportOutput.h"
#include "pages/report/ReportPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// The report page after a run over 4 to 6 March 2024 (the page's dates moved on since): one
// employee with two days and a leave entry whose remark holds a comma.
class ReportOutputTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        show();
        window->S_ReportClick();

        auto r = std::make_shared<RunResults>();
        r->firstDay = QDate(2024, 3, 4);
        r->lastDay = QDate(2024, 3, 6);
        MemRecord p;
        p.Udept = "Sales";
        p.Ucode = 7;
        p.Uname = "Ann";
        p.Checktime.assign("2024-03-04 08:59:00");
        r->tables.Records = {p};
        MemUClass d;
        d.UDept = "Sales";
        d.UCode = 7;
        d.UName = "Ann";
        d.UDate = "2024-03-04";
        d.WeekDay = "Mon";
        d.LateTime = 12;
        d.WorkTime = 7.8;
        // The copy keeps WorkTime, so the leave day also shows 7.8 in Data2.csv; only the fields
        // set below differ.
        MemUClass d2 = d;
        d2.UDate = "2024-03-05";
        d2.LateTime = 0;
        d2.LeaveClass = "Leave";
        d2.LeaveTime = 8;
        r->tables.Days = {d, d2};
        MemStat s;
        s.Udept = "Sales";
        s.Ucode = 7;
        s.Uname = "Ann";
        // The totals are set by hand, not added up from the days: Data3.csv must show this 1, not
        // the 12 of the first day.
        s.Latetime = 1;
        s.Worktime = 7.8;
        r->tables.Stats = {s};
        MemAbnor l;
        l.Udept = "Sales";
        l.Ucode = 7;
        l.Uname = "Ann";
        l.Begintime = "2024-03-05 00:00:00";
        l.Endtime = "2024-03-05 23:59:59";
        l.Abnorshow = "Leave";
        l.Remark = "doctor, dentist";
        r->tables.Leaves = {l};
        page()->setResults(r);
        // The last day moves first, so the period is not reversed between the two calls.
        find<QDateEdit>("M_TDate")->setDate(QDate(2024, 3, 20));
        find<QDateEdit>("M_BDate")->setDate(QDate(2024, 3, 10));
        // The tests compare the full list of prompts, so whatever the setup raised has to go.
        prompts.boxes.clear();
    }

    ReportPage* page() { return window->reportPage(); }

    // Needs the unzip program; -p writes the member to standard output. If it cannot start or
    // finds no such member, the result is empty and the callers' text checks fail.
    static QByteArray unzipMember(const QString& file, const QString& name)
    {
        QProcess p;
        p.start("unzip", {"-p", file, name});
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
    // The character after "/Page" must not be an "s", which leaves out the "/Pages" nodes of the
    // page tree. Latin-1 maps each byte to one character, so binary streams do not disturb the
    // search.
    static int pdfPages(const QByteArray& pdf)
    {
        return int(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")));
    }
};

TEST_F(ReportOutputTest, CsvFilesCarryTheGridTitlesAndTheRunsRows)
{
    QString caption, start;
    page()->output().chooseCsvFolder = [&](const QString& c, const QString& s) {
        caption = c;
        start = s;
        // The export has to add the separator itself: plain joining would give "outData1.csv"
        // beside the folder instead of "out/Data1.csv" in it.
        return appDir.path() + "out"; // no "/" at the end
    };
    QDir().mkpath(appDir.file("out"));
    page()->M_Out2Click();
    EXPECT_EQ(caption, "Save to:");
    EXPECT_EQ(start, appDir.path());
    EXPECT_EQ(appDir.read("out/Data1.csv"), QByteArray("Dept,ID,Name,Date/Time\r\nSales,7,Ann,2024-03-04 08:59:00\r\n"));
    // Empty texts leave nothing between their commas while zero numbers are written as 0, so the
    // first day ends in "7.8,,0".
    EXPECT_EQ(appDir.read("out/Data2.csv"),
              QByteArray("Dept,ID,Name,Date,Week,Timetable1,Timetable2,Late,Early,Absent,Overtime,Work Time,Leave Type,Leave Time\r\n"
                         "Sales,7,Ann,2024-03-04,Mon,,,12,0,0,0,7.8,,0\r\n"
                         "Sales,7,Ann,2024-03-05,Mon,,,0,0,0,0,7.8,Leave,8\r\n"));
    EXPECT_EQ(appDir.read("out/Data3.csv"),
              QByteArray("Dept,ID,Name,Duty,Actual,Absent,Late,Early,Overtime,Business Leave,Leave,Work Time\r\n"
                         "Sales,7,Ann,0,0,0,1,0,0,0,0,7.8\r\n"));
    // The comma in the remark would split it into two columns, hence the quotes around that one
    // field.
    EXPECT_EQ(appDir.read("out/Data4.csv"),
              QByteArray("Dept,ID,Name,Starting Time,Ending Time,Leave Type,Reason\r\n"
                         "Sales,7,Ann,2024-03-05 00:00:00,2024-03-05 23:59:59,Leave,\"doctor, dentist\"\r\n"));
    const QString out = appDir.path() + "out/";
    EXPECT_EQ(prompts.texts(), QStringList{"The record has been exported to file \" \n" + out + "Data1.csv\n" + out + "Data2.csv\n"
                                           + out + "Data3.csv\n" + out + "Data4.csv \"."});
    EXPECT_EQ(find<QProgressBar>("Gauge2")->value(), 1);
    EXPECT_EQ(find<QProgressBar>("Gauge2")->maximum(), 1);

    // Cancelled: nothing written, no message.
    prompts.boxes.clear();
    // The first export left this file behind; only with it gone does its absence after the second
    // click prove that nothing was written.
    QFile::remove(appDir.file("out/Data1.csv"));
    // An empty path stands for a cancelled dialog.
    page()->output().chooseCsvFolder = [](const QString&, const QString&) { return QString(); };
    page()->M_Out2Click();
    EXPECT_FALSE(QFile::exists(appDir.file("out/Data1.csv")));
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(ReportOutputTest, WorkbookNamedXlsxAskedBeforeReplacingWithTheRunsPeriod)
{
    QString filter;
    // Stays in place for all three clicks below. The name ends in ".xls" on purpose: the file must
    // come out as "march.xlsx".
    page()->output().chooseWorkbookFile = [&](const QString& f) {
        filter = f;
        return appDir.path() + "march.xls";
    };
    page()->M_OutClick();
    EXPECT_EQ(filter, "Microsoft Excel File (*.xlsx)");
    const QString file = appDir.path() + "march.xlsx";
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(prompts.texts(), QStringList{"The record has been exported to file \" " + file + " \"."});
    const QByteArray sheet2 = unzipMember(file, "xl/worksheets/sheet2.xml");
    // The period is the run's, not what the page shows now.
    const QString fmt = ctx().formats().dateFmt;
    // Compared with the raw XML, where the ampersand of the title is escaped. The dates use the
    // program's own display format, so the test does not depend on which one is set.
    const QString header = "          " + QDate(2024, 3, 4).toString(fmt) + " to " + QDate(2024, 3, 6).toString(fmt)
                           + "  Employee Daily T&amp;A Report";
    EXPECT_TRUE(sheet2.contains(header.toUtf8())) << sheet2.mid(sheet2.indexOf("<sheetData"), 300).constData();
    // A cell text may sit in the shared strings or in the sheet itself; either will do.
    EXPECT_TRUE(unzipMember(file, "xl/sharedStrings.xml").contains("Leave Type") || sheet2.contains("Leave Type"));

    // The file exists now: the question names it; Cancel keeps the old file.
    prompts.boxes.clear();
    // Ten bytes mark the old file: a cancelled export leaves that size, a written workbook is over
    // 1000 bytes.
    QFile::resize(file, 10);
    prompts.answers = {false};
    page()->M_OutClick();
    // Stops here if there is no box, as the next lines read the first one. Exactly one also means
    // that no export message followed the cancelled question.
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_TRUE(prompts.boxes[0].isQuestion);
    EXPECT_EQ(prompts.boxes[0].text, "This folder has a \" march.xlsx \" file,\r\nDo you want to replace it?");
    EXPECT_EQ(QFileInfo(file).size(), 10);

    // OK replaces it.
    prompts.boxes.clear();
    // No answer is set for this click; the test relies on the question then being accepted.
    page()->M_OutClick();
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

TEST_F(ReportOutputTest, PreviewShowsThePagesAndSavesThemAsPdf)
{
    struct Case {
        const char* button;
        int pages;
    };
    for (const Case& c : {Case{"M_Day", 1}, Case{"M_All", 1}}) {
        // Stays at -1 if the preview never runs or has no preview widget, so the page check below
        // fails in both cases.
        int shownPages = -1;
        bool sawPdfButton = false;
        const QString pdf = appDir.file(QString::fromLatin1(c.button) + ".pdf");
        // Both lambdas refer to this round's locals, so they are set anew in each round before the
        // click.
        page()->output().choosePdfFile = [&] { return pdf; };
        page()->output().runPreview = [&](QPrintPreviewDialog& dialog) {
            dialog.show();
            // Lets the shown dialog handle its pending events before the pages are counted.
            QApplication::processEvents();
            if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
                shownPages = preview->pageCount();
            if (auto* save = dialog.findChild<QAction*>("SavePdf")) {
                sawPdfButton = true;
                save->trigger();
            }
            dialog.close();
        };
        find<QPushButton>("M_Stat")->setEnabled(true);
        page()->setResults(page()->results());
        (c.button == QByteArray("M_Day") ? page()->M_DayClick() : page()->M_AllClick());
        EXPECT_EQ(shownPages, c.pages) << c.button;
        EXPECT_TRUE(sawPdfButton) << c.button;
        // appDir.read takes a name relative to the test folder, while the chooser returned the
        // full path.
        const QByteArray bytes = appDir.read(QFileInfo(pdf).fileName());
        EXPECT_TRUE(bytes.startsWith("%PDF")) << c.button;
        EXPECT_EQ(pdfPages(bytes), c.pages) << c.button;
    }
    EXPECT_TRUE(prompts.boxes.empty()) << prompts.texts().join(" | ").toStdString();
}

// A text too wide for its cell is printed smaller so that it stays inside the frame; one that
// fits keeps its size.
TEST(ReportPrinterFit, TextsShrinkToTheirCells)
{
    // Only the resolution of this image matters, nothing is drawn on it: 5906 dots per metre /
    // 39.37 gives 150 dpi.
    QImage device(10, 10, QImage::Format_RGB32);
    device.setDotsPerMeterX(5906); // 150 dpi
    device.setDotsPerMeterY(5906);
    const double pxPerMm = 150 / 25.4;
    struct Case {
        const char* text;
        double widthMm, heightMm, points;
        bool smaller;
    };
    const Case cases[] = {
        {"Working Time", 16.4, 5, 7, true}, // a column title of the daily report, less its padding
        {"8", 14, 5, 8, false},
        {"Employee Daily T&A Report", 194, 8, 12, false},
        {"Business Leave", 14, 5, 8, true}, // a leave type in its column
    };
    for (const Case& c : cases) {
        LayoutCell cell;
        cell.text = QString::fromLatin1(c.text);
        cell.pointSize = c.points;
        cell.align = Qt::AlignHCenter | Qt::AlignVCenter;
        // A cell of 14 by 5 mm becomes about 82.7 by 29.5 pixels. At 8 points a line is some 16.7
        // pixels high or more, so "Business Leave" wrapped onto two lines needs over 33 and must
        // shrink, while "8" fits as it is.
        const QRectF rect(0, 0, c.widthMm * pxPerMm, c.heightMm * pxPerMm);
        const QFont f = ReportPrinter::fittedFont(cell, rect, &device);
        EXPECT_EQ(f.pointSizeF() < c.points, c.smaller) << c.text;
        // Measured on the same device and with word wrap, since a text can break out downwards as
        // well as sideways. Half a pixel is allowed for rounding.
        const QRectF need = QFontMetricsF(f, &device).boundingRect(rect, int(cell.align) | Qt::TextWordWrap, cell.text);
        EXPECT_LE(need.width(), rect.width() + 0.5) << c.text;
        EXPECT_LE(need.height(), rect.height() + 0.5) << c.text;
    }
}

} // namespace
