/*
 * Supplies the report texts by variable name: Cell1 for the free text, Cell2 for the period and
 * numbered captions from Cell100 up. ReportVariable resolves one name, passing the built-in
 * English caption to the language file as the default. MakeReportCellTexts does this in advance
 * for the whole list and returns a lookup, so the language file is not consulted while pages are
 * laid out.
 */
#include "ReportTexts.h"

#include "LanguageFile.h"

#include <QHash>
#include <QStringList>

#include <array>

namespace {

const QString kSource = QStringLiteral("ReportSource");

// Built-in texts of Cell100 .. Cell132 (daily) and Cell100 .. Cell120 (general).
constexpr std::array<const char*, 33> kDaily = {
    "Employee Daily T&A Report", "Employee ID:", "Name:", "Dept.:", "Date", "Timetable1", "Timetable2", "Late",
    "Early", "Overtime", "Absence", "Working Time", "Exception", "Type", "Time", "Daily T&A Total:", "In", "Out",
    "In", "Out", "Minute", "Minute", "Minute", "Hour", "Hour", "T&A Days", "Absent days", "Late times",
    "Late hours", "Early leave times", "Early leave hours", "Business Leave hours", "Leave hours"};
// The same number means different texts in the two reports: Cell105 is "Timetable1" in the daily
// list and "Overtime" here. The array position is the number less 100, so an entry inserted in the
// middle shifts all variables after it.
constexpr std::array<const char*, 21> kGeneral = {
    "Employee T&A General Report", "Employee ID", "Name", "Late", "Early", "Overtime", "Absent",
    "Business Leave", "Leave", "Work Time", "Duty", "Actual", "Day", "Day", "Day", "Times", "Times", "Hour",
    "Hour", "Hour", "Hour"};

} // namespace

QString ReportPeriodText(const LanguageFile& language, const QDate& firstDay, const QDate& lastDay, const QString& dateFmt)
{
    return firstDay.toString(dateFmt) + u' ' + language.text(kSource, QStringLiteral("Report_Date"), QStringLiteral("to"))
           + u' ' + lastDay.toString(dateFmt);
}

std::optional<QString> ReportVariable(ReportKind kind, const QString& name, const LanguageFile& language,
                                      const QDate& firstDay, const QDate& lastDay, const QString& dateFmt)
{
    // Cell1 and Cell2 are settled first, since the numeric test below accepts nothing under 100.
    if (name.compare(QLatin1String("Cell1"), Qt::CaseInsensitive) == 0)
        return language.text(kSource, QStringLiteral("Report_Info"), QString());
    if (name.compare(QLatin1String("Cell2"), Qt::CaseInsensitive) == 0)
        return ReportPeriodText(language, firstDay, lastDay, dateFmt);
    if (!name.startsWith(QLatin1String("Cell"), Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    const int n = name.mid(4).toInt(&ok);
    const bool daily = kind == ReportKind::Daily;
    const int count = daily ? int(kDaily.size()) : int(kGeneral.size());
    // This also guards the array index: Cell132 gives 32, the last daily entry, while Cell133 or
    // "CellX" gives nothing.
    if (!ok || n < 100 || n >= 100 + count)
        return std::nullopt;
    const QString section = daily ? QStringLiteral("Report_Day") : QStringLiteral("Report_Stat");
    const char* builtIn = daily ? kDaily[size_t(n - 100)] : kGeneral[size_t(n - 100)];
    // The key is rebuilt from the number, so "cell105" still asks for "Cell105".
    return language.text(section, QStringLiteral("Cell%1").arg(n), QString::fromUtf8(builtIn));
}

ReportCellTexts MakeReportCellTexts(ReportKind kind, const LanguageFile& language, const QDate& firstDay,
                                    const QDate& lastDay, const QString& dateFmt)
{
    // Read once: a report asks for the same texts in every block.
    QHash<QString, QString> texts;
    const int count = kind == ReportKind::Daily ? int(kDaily.size()) : int(kGeneral.size());
    QStringList names{QStringLiteral("Cell1"), QStringLiteral("Cell2")};
    for (int n = 100; n < 100 + count; ++n)
        names << QStringLiteral("Cell%1").arg(n);
    for (const QString& name : names)
        texts.insert(name.toLower(), ReportVariable(kind, name, language, firstDay, lastDay, dateFmt).value_or(QString()));
    // The table is captured by value, so the lookup may outlive this call and the language object.
    // Both sides use lower-case keys, and a name that is not in the table gives an empty string.
    return [texts](const QString& name) { return texts.value(name.toLower()); };
}
