#include "ReportFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace reportfixture;

namespace {

// Every variable shows its own name, so a test sees which text landed where.
ReportCellTexts names()
{
    return [](const QString& name) { return QStringLiteral("<%1>").arg(name); };
}

const QString kStamp = QStringLiteral("2024-03-05 09:30:00");

// The cells of one source on a page, top to bottom.
std::vector<const LayoutCell*> onPage(const LayoutPage& page, const QString& source)
{
    std::vector<const LayoutCell*> out;
    for (const LayoutCell& c : page.cells)
        if (c.source == source)
            out.push_back(&c);
    return out;
}

// Rows come grouped by employee and then by date, codes starting at 1. The day is padded to two
// digits, so d = 5 gives 2024-03-05; days above 31 would give dates that March does not have.
std::vector<MemUClass> manyDays(int employees, int days)
{
    std::vector<MemUClass> out;
    for (int e = 0; e < employees; ++e)
        for (int d = 1; d <= days; ++d)
            out.push_back(day("Sales", e + 1, QStringLiteral("E%1").arg(e + 1), QStringLiteral("2024-03-%1").arg(d, 2, 10, QChar('0'))));
    return out;
}

// Checks the footer and the body limits of each page. An ASSERT in here ends this helper but not
// the test that called it, so the caller's later checks still run.
void expectPagesSound(const ReportLayout& layout, const ReportPageGeometry& g)
{
    for (size_t i = 0; i < layout.pages.size(); ++i) {
        const LayoutPage& page = layout.pages[i];
        const LayoutCell* number = findCell(page, "PAGE#");
        ASSERT_NE(number, nullptr) << "page " << i;
        // Pages are numbered from 1 while the index starts at 0.
        EXPECT_EQ(number->text, QString::number(i + 1));
        ASSERT_NE(findCell(page, "DATE TIME"), nullptr);
        EXPECT_EQ(findCell(page, "DATE TIME")->text, kStamp);
        for (const LayoutCell& c : page.cells) {
            // These three are exempt from the body limits; the other cells must keep within them.
            if (c.source == "PAGE#" || c.source == "DATE TIME" || c.source == "Cell1")
                continue;
            // The small tolerance absorbs floating-point rounding in positions that are added up.
            EXPECT_LE(c.rect.bottom(), g.bodyBottom() + 1e-6) << QString(c.source).toStdString() << " on page " << i;
            EXPECT_GE(c.rect.top(), g.top - 1e-6);
            EXPECT_LE(c.rect.right(), g.paper.width() - g.right + 1e-6);
        }
    }
}

} // namespace

TEST(DailyReportLayout, OneBlockPerEmployeeWithItsOwnSums)
{
    const StatRunResult r = result();
    const ReportLayout layout = LayoutDailyReport(r.Days, names(), kStamp);
    ASSERT_EQ(layout.pages.size(), 1u);
    const LayoutPage& page = layout.pages[0];

    const auto titles = onPage(page, "Cell100");
    ASSERT_EQ(titles.size(), 2u);
    // The angle brackets show that this text came through names(), whereas the codes below come
    // from the day rows.
    EXPECT_EQ(titles[0]->text, "<Cell100>");
    const auto codes = onPage(page, "Ucode");
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0]->text, "7");
    EXPECT_EQ(codes[1]->text, "12");
    EXPECT_EQ(onPage(page, "Udept")[1]->text, "Works");
    EXPECT_EQ(onPage(page, "Cell2").size(), 2u);
    // Three days for Ann and two for Bo, so [2] is Ann's last day and [3] is Bo's first.
    EXPECT_EQ(onPage(page, "Udate").size(), 5u);

    // Ann's block (three days) ends before Bo's starts.
    const auto totals = onPage(page, "Cell115");
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_LT(totals[0]->rect.top(), titles[1]->rect.top());
    EXPECT_GT(totals[0]->rect.top(), onPage(page, "Udate")[2]->rect.top());
    EXPECT_LT(onPage(page, "Udate")[2]->rect.top(), titles[1]->rect.top());
    EXPECT_GT(onPage(page, "Udate")[3]->rect.top(), titles[1]->rect.top());

    // Sums per block; late and early hours are the minutes over 60, to two decimals as hours
    // show elsewhere (a long fraction would overrun its cell).
    struct Sum {
        const char* source;
        QString ann;
        QString bo;
    };
    // Ann's 25 late minutes give 25 / 60 = 0.4167, shown as 0.42, and her 5 early minutes give
    // 0.08. Bo's 35 late minutes give 0.58. Whole numbers, zero included, show without decimals.
    const std::vector<Sum> sums = {
        {"SUM(ActualDays)", "2", "1"},        {"SUM(LateTimes)", "1", "1"},
        {"SUM(EarlyTimes)", "1", "0"},        {"SUM(GCTime)", "0", "0"},
        {"SUM(AbsentDays)", "0", "1"},        {"SUM(LateTime/60)", "0.42", "0.58"},
        {"SUM(EarlyTime/60)", "0.08", "0"}, {"SUM(QJTime)", "8", "0"},
    };
    // Each sum must occur once per block, in block order; the ASSERT on the size guards the two
    // index reads below it.
    for (const Sum& s : sums) {
        const auto cells = onPage(page, s.source);
        ASSERT_EQ(cells.size(), 2u) << s.source;
        EXPECT_EQ(cells[0]->text, s.ann) << s.source;
        EXPECT_EQ(cells[1]->text, s.bo) << s.source;
    }
    // The labels beside the sums are the report's own texts.
    for (int n : {125, 126, 127, 128, 129, 130, 131, 132})
        EXPECT_EQ(onPage(page, QStringLiteral("Cell%1").arg(n)).size(), 2u) << n;
    // Column titles and the sub-titles under them.
    for (int n = 104; n <= 124; ++n)
        EXPECT_EQ(onPage(page, QStringLiteral("Cell%1").arg(n)).size(), 2u) << n;

    // A day's punches and figures.
    EXPECT_EQ(onPage(page, "CheckTime1")[0]->text, "08:59");
    EXPECT_EQ(onPage(page, "CheckTime2")[0]->text, "18:02");
    // An unset slot shows as empty text, not as 00:00.
    EXPECT_EQ(onPage(page, "CheckTime3")[0]->text, "");
    EXPECT_EQ(onPage(page, "WorkTime")[1]->text, "7.5");
    // Index 4 is Bo's second day. The day line shows overtime in minutes, without turning it into
    // hours.
    EXPECT_EQ(onPage(page, "OverTime")[4]->text, "45");
}

TEST(DailyReportLayout, BlocksStandApartAndTheFooterIsCentred)
{
    // The same geometry goes into the layout and into the expected positions, so the test holds
    // for other default margins as well.
    const ReportPageGeometry g;
    const StatRunResult r = result();
    const ReportLayout layout = LayoutDailyReport(r.Days, names(), kStamp, g);
    const LayoutPage& page = layout.pages.at(0);
    // The first block starts at the top; the second keeps a gap below the first one's sums.
    const auto titles = onPage(page, "Cell100");
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_NEAR(titles[0]->rect.top(), g.top, 1e-6);
    // Finds the lowest edge among body cells that start above the second title. Those are the
    // cells of the first block, so the distance from there to the title is the gap between the
    // blocks.
    double lastOfFirst = 0;
    for (const LayoutCell& c : page.cells)
        if (c.rect.top() < titles[1]->rect.top() && c.source != "PAGE#" && c.source != "DATE TIME" && c.source != "Cell1")
            lastOfFirst = std::max(lastOfFirst, c.rect.bottom());
    EXPECT_GE(titles[1]->rect.top() - lastOfFirst, 3.0);

    const LayoutCell* stamp = findCell(page, "DATE TIME");
    ASSERT_NE(stamp, nullptr);
    // The stamp is centred between the margins, not on the paper; the two differ when the left and
    // right margins are unequal.
    EXPECT_NEAR(stamp->rect.center().x(), g.left + g.contentWidth() / 2, 1e-6);
}

TEST(DailyReportLayout, RedFillsWhereTheDayHasSomethingToShow)
{
    // Each case sets some figures of a single day and names the full set of cells that must be
    // red. Comparing whole sets also catches a red cell that should have stayed plain.
    struct Case {
        const char* what;
        int late, early, over;
        double absent;
        QString leaveClass;
        std::set<QString> red;
    };
    const std::vector<Case> cases = {
        {"a plain day", 0, 0, 0, 0, "", {}},
        {"late", 3, 0, 0, 0, "", {"LateTime"}},
        {"early", 0, 1, 0, 0, "", {"EarlyTime"}},
        {"overtime", 0, 0, 30, 0, "", {"OverTime"}},
        {"absence", 0, 0, 0, 0.5, "", {"AbsentTime"}},
        {"leave", 0, 0, 0, 0, "Leave", {"LeaveClass", "LeaveTime"}},
        {"all of it", 1, 1, 1, 1, "Other", {"LateTime", "EarlyTime", "OverTime", "AbsentTime", "LeaveClass", "LeaveTime"}},
    };
    for (const Case& c : cases) {
        MemUClass d = day("Sales", 1, "A", "2024-03-04");
        d.LateTime = c.late;
        d.EarlyTime = c.early;
        d.OverTime = c.over;
        d.AbsentTime = c.absent;
        // LeaveTime is left untouched, so the class alone has to turn both leave cells red.
        d.LeaveClass = c.leaveClass;
        const ReportLayout layout = LayoutDailyReport({d}, names(), kStamp);
        std::set<QString> red;
        for (const LayoutCell& cell : layout.pages.at(0).cells)
            if (cell.redFill)
                red.insert(cell.source);
        EXPECT_EQ(red, c.red) << c.what;
    }
}

TEST(DailyReportLayout, BreaksPagesBetweenBandsAndNumbersThem)
{
    const ReportPageGeometry g;
    const ReportLayout layout = LayoutDailyReport(manyDays(3, 31), names(), kStamp, g);
    // Guards the checks below: with fewer pages they would say little about page breaks.
    ASSERT_GE(layout.pages.size(), 3u);
    expectPagesSound(layout, g);
    // 3 employees with 31 days each make 93 day lines. The block title and the sums stay at one
    // per employee, so neither is repeated when a block runs over a page break.
    EXPECT_EQ(cellsOf(layout, "Udate").size(), 93u);
    EXPECT_EQ(cellsOf(layout, "Cell100").size(), 3u);
    EXPECT_EQ(cellsOf(layout, "Cell115").size(), 3u);
    // A block's titles never end a page: its first day follows on the same page.
    for (const LayoutPage& page : layout.pages) {
        // any_of over an empty list is false, so column titles on a page without days fail here
        // too.
        const auto titles = onPage(page, "Cell104");
        const auto days = onPage(page, "Udate");
        for (const LayoutCell* t : titles)
            EXPECT_TRUE(std::any_of(days.begin(), days.end(), [&](const LayoutCell* d) { return d->rect.top() > t->rect.top(); }));
    }
    // A block that runs on to another page has its column titles above its days there too.
    for (size_t i = 0; i < layout.pages.size(); ++i) {
        const auto titles = onPage(layout.pages[i], "Cell124");
        const auto days = onPage(layout.pages[i], "Udate");
        // A page without day lines, such as one that holds just the sums of a block, needs no
        // column titles.
        if (days.empty())
            continue;
        ASSERT_FALSE(titles.empty()) << "page " << i;
        // Comparing the first of each is enough: the topmost day line must already have titles
        // above it.
        EXPECT_LT(titles.front()->rect.top(), days.front()->rect.top()) << "page " << i;
    }
}

TEST(DailyReportLayout, NoRowsPrintsTheFixedTextsOnly)
{
    // An empty input still gives one page, so there is something to print and number.
    const ReportLayout layout = LayoutDailyReport({}, names(), kStamp);
    ASSERT_EQ(layout.pages.size(), 1u);
    std::set<QString> sources;
    for (const LayoutCell& c : layout.pages[0].cells)
        sources.insert(c.source);
    // Cell100 is absent because the report title belongs to an employee's block, and there is no
    // block.
    EXPECT_EQ(sources, (std::set<QString>{"Cell1", "DATE TIME", "PAGE#"}));
    EXPECT_EQ(findCell(layout.pages[0], "Cell1")->text, "<Cell1>");
}

TEST(GeneralReportLayout, TitleOnceColumnTitlesOnEveryPageHeadingPerDepartment)
{
    const StatRunResult r = result();
    const ReportLayout small = LayoutGeneralReport(r.Stats, names(), kStamp);
    ASSERT_EQ(small.pages.size(), 1u);
    const LayoutPage& page = small.pages[0];
    ASSERT_EQ(onPage(page, "Udept").size(), 2u);
    EXPECT_EQ(onPage(page, "Udept")[0]->text, "Sales");
    EXPECT_EQ(onPage(page, "Udept")[1]->text, "Works");
    EXPECT_LT(onPage(page, "Cell100")[0]->rect.top(), onPage(page, "Cell101")[0]->rect.top());
    EXPECT_EQ(onPage(page, "Uname")[1]->text, "Bo");
    // Index 1 is Bo's line. The totals hold overtime in hours, so his 45 minutes appear as 0.75,
    // and AbsentTime below is a number of days.
    EXPECT_EQ(onPage(page, "OverTime")[1]->text, "0.75");
    EXPECT_EQ(onPage(page, "AbsentTime")[1]->text, "1");
    EXPECT_EQ(onPage(page, "WorkTime")[0]->text, "15.5");
    // The general report has the column titles Cell101 to Cell120, each once per page, and nothing
    // beyond them.
    for (int n = 101; n <= 120; ++n)
        EXPECT_EQ(onPage(page, QStringLiteral("Cell%1").arg(n)).size(), 1u) << n;
    EXPECT_EQ(onPage(page, "Cell121").size(), 0u);

    // Many employees: the title stays on page 1, the column titles repeat, every department
    // heading has its first employee below it on the same page.
    std::vector<MemStat> many;
    // Seven employees share a department. i / 7 runs from 0 to 149 / 7 = 21, which makes 22
    // departments, the last with three employees (i = 147 to 149).
    for (int i = 0; i < 150; ++i) {
        MemStat s;
        s.Udept = QStringLiteral("Dept %1").arg(i / 7);
        s.Ucode = i + 1;
        s.Uname = QStringLiteral("E%1").arg(i + 1);
        many.push_back(s);
    }
    const ReportPageGeometry g;
    const ReportLayout big = LayoutGeneralReport(many, names(), kStamp, g);
    ASSERT_GE(big.pages.size(), 3u);
    expectPagesSound(big, g);
    EXPECT_EQ(cellsOf(big, "Cell100").size(), 1u);
    EXPECT_EQ(cellsOf(big, "Ucode").size(), 150u);
    // One heading per department, so a department that runs on to the next page does not get its
    // heading again.
    EXPECT_EQ(cellsOf(big, "Udept").size(), 22u);
    for (const LayoutPage& p : big.pages) {
        // Exactly one set of column titles per page; the next line reads the first match and would
        // have nothing to read without it.
        ASSERT_EQ(onPage(p, "Cell101").size(), 1u);
        const double headerBottom = onPage(p, "Cell101")[0]->rect.bottom();
        // No employee line may overlap the column titles, also on pages where a department carries
        // on.
        for (const LayoutCell* c : onPage(p, "Ucode"))
            EXPECT_GE(c->rect.top(), headerBottom - 1e-6);
        const auto lines = onPage(p, "Ucode");
        // The line found may belong to another department, but since lines follow their headings
        // in order, a heading at the foot of a page has none below it and fails.
        for (const LayoutCell* h : onPage(p, "Udept"))
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LayoutCell* l) { return l->rect.top() > h->rect.top(); }));
    }
}
