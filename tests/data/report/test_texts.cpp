/*
 * Checks which text stands behind each report variable, first from the built-in texts and then
 * from a language file. ReportVariable tells an unknown name from a known one with no text, while
 * the function made by MakeReportCellTexts gives plain text for either. A fixed pair of dates
 * feeds the date range in Cell2.
 */
#include "LanguageFile.h"
#include "ReportTexts.h"
#include "TempAppDir.h"

#include <gtest/gtest.h>

namespace {

const QDate kFirst(2024, 3, 2);
const QDate kLast(2024, 3, 8);

} // namespace

TEST(ReportTexts, BuiltInTextsAndTheListOfEachReport)
{
    TempAppDir dir;
    // The test writes no language file for this name, so the built-in texts have to answer.
    const LanguageFile lang(dir.path(), QStringLiteral("English"));
    struct Case {
        ReportKind kind;
        const char* name;
        // nullopt means that the report has no such variable; an empty string means that it has
        // one with nothing to show.
        std::optional<QString> value;
    };
    // Names match in any letter case. The same name can differ by report, as Cell112 does, and so
    // does the range: the general report ends at Cell120, the daily one at Cell132.
    const std::vector<Case> cases = {
        {ReportKind::Daily, "Cell1", QString()},
        {ReportKind::General, "CELL2", QStringLiteral("2024/03/02 to 2024/03/08")},
        {ReportKind::Daily, "cell100", QStringLiteral("Employee Daily T&A Report")},
        {ReportKind::General, "Cell100", QStringLiteral("Employee T&A General Report")},
        {ReportKind::Daily, "Cell112", QStringLiteral("Exception")},
        {ReportKind::General, "Cell112", QStringLiteral("Day")},
        {ReportKind::General, "Cell120", QStringLiteral("Hour")},
        {ReportKind::Daily, "Cell132", QStringLiteral("Leave hours")},
        {ReportKind::General, "Cell121", std::nullopt},
        {ReportKind::Daily, "Cell133", std::nullopt},
        {ReportKind::Daily, "Cell99", std::nullopt},
        {ReportKind::Daily, "Ucode", std::nullopt},
        {ReportKind::Daily, "Cellx", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportVariable(c.kind, QLatin1String(c.name), lang, kFirst, kLast, QStringLiteral("yyyy/MM/dd")), c.value)
            << c.name;
}

TEST(ReportTexts, LanguageFileReplacesTheTexts)
{
    TempAppDir dir;
    // Report_Date is the word between the two dates and Report_Info becomes Cell1. Cell100 stands
    // in one section per report: Report_Stat for the general one and Report_Day for the daily one.
    dir.write(QStringLiteral("Deutsch.lng"), QByteArray("[ReportSource]\r\nReport_Date=bis\r\nReport_Info=Firma\r\n"
                                                        "[Report_Stat]\r\nCell100=Gesamt\r\n[Report_Day]\r\nCell100=Tag\r\n"));
    const LanguageFile lang(dir.path(), QStringLiteral("Deutsch"));
    const auto general = MakeReportCellTexts(ReportKind::General, lang, kFirst, kLast, QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(general(QStringLiteral("cell2")), QStringLiteral("02.03.2024 bis 08.03.2024"));
    EXPECT_EQ(general(QStringLiteral("Cell1")), QStringLiteral("Firma"));
    EXPECT_EQ(general(QStringLiteral("Cell100")), QStringLiteral("Gesamt"));
    // The general report has no Cell125, so its lookup gives an empty text here.
    EXPECT_EQ(general(QStringLiteral("Cell125")), QString());
    const auto daily = MakeReportCellTexts(ReportKind::Daily, lang, kFirst, kLast, QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(daily(QStringLiteral("Cell100")), QStringLiteral("Tag"));
    // A key that the language file lacks falls back to the built-in text, so a partly translated
    // file still fills the report.
    EXPECT_EQ(daily(QStringLiteral("Cell125")), QStringLiteral("T&A Days"));
}
