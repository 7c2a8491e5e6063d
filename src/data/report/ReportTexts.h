#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class LanguageFile;

// The texts that the program supplies to the two printed reports and to the export headers.
enum class ReportKind { Daily, General };

// "<first day> to <last day>" in the display date format (ReportSource/Report_Date).
QString ReportPeriodText(const LanguageFile& language, const QDate& firstDay, const QDate& lastDay, const QString& dateFmt);

// The value of a report variable (Cell1, Cell2, Cell100 ...), the name compared without regard
// to case; nothing for a name the report's list does not hold.
std::optional<QString> ReportVariable(ReportKind kind, const QString& name, const LanguageFile& language,
                                      const QDate& firstDay, const QDate& lastDay, const QString& dateFmt);

// A report's variable lookup as the layouts use it: the text of a name, empty when unknown.
using ReportCellTexts = std::function<QString(const QString& name)>;
ReportCellTexts MakeReportCellTexts(ReportKind kind, const LanguageFile& language, const QDate& firstDay,
                                    const QDate& lastDay, const QString& dateFmt);
