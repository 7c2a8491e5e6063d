#pragma once

#include "MemTables.h"
#include "ReportTexts.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// A printed report as pages of positioned cells, in millimetres from the top-left corner of an
// A4 portrait sheet. Built without a paint device, so the layout is tested on its own; a painter
// draws it onto a printer, a preview or a PDF file.

struct LayoutCell {
    QRectF rect;             // millimetres
    QString text;
    QLatin1String source;    // what the cell shows: a variable ("Cell104"), a field ("LateTime"),
                             // a group sum ("SUM(ActualDays)"), "DATE TIME" or "PAGE#"; always
                             // a literal, so a long report costs no string per cell
    int align = 0x0001 | 0x0080; // Qt::AlignLeft | Qt::AlignVCenter
    double pointSize = 8;
    bool bold = false;
    bool frame = false;
    bool redFill = false;
};

struct LayoutPage {
    std::vector<LayoutCell> cells;
};

struct ReportLayout {
    QSizeF paper{210, 297};
    std::vector<LayoutPage> pages;
};

// Page geometry shared by both reports.
struct ReportPageGeometry {
    double left = 8;
    double top = 8;
    double right = 8;
    double bottom = 5;
    double footerHeight = 6;
    QSizeF paper{210, 297};

    double contentWidth() const { return paper.width() - left - right; }
    // The lowest y a body band may reach: the page footer sits below it.
    double bodyBottom() const { return paper.height() - bottom - footerHeight; }
};

// The daily report: one block per employee (a new block at each change of UCode) with one line
// per day, the employee's sums below it, and red fills where a day has lateness, early leave,
// overtime, absence or leave. days in the run's order. printedAt is the "[DATE] [TIME]" text.
ReportLayout LayoutDailyReport(const std::vector<MemUClass>& days, const ReportCellTexts& cell, const QString& printedAt,
                               const ReportPageGeometry& geometry = {});

// The general report: the title once, the column titles on every page, a heading at each change
// of department and one line per employee.
ReportLayout LayoutGeneralReport(const std::vector<MemStat>& stats, const ReportCellTexts& cell, const QString& printedAt,
                                 const ReportPageGeometry& geometry = {});

// A number as the reports print plain numbers: no fixed decimals, "." as the decimal point.
QString ReportNumber(double value);
