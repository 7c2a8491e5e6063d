/*
 * Lays a report out as pages of positioned cells, with BandWriter acting as a cursor that moves
 * down the sheet in millimetres. A caller asks ensureRoom for the height of the next band, adds
 * its cells relative to the cursor and then advances. A page break runs the page header callback
 * again. finish adds the footers at the end and gives the layout away.
 */
#include "ReportLayout.h"

#include "ReportBands.h"

#include "ResultCsv.h"

QString ReportNumber(double value)
{
    return ResultCsv::number(value);
}

BandWriter::BandWriter(const ReportPageGeometry& geometry, const ReportCellTexts& cell, const QString& printedAt)
    : m_geometry(geometry), m_cell(cell), m_printedAt(printedAt)
{
    m_layout.paper = geometry.paper;
}

void BandWriter::startPage()
{
    // The page must exist before the header runs, because add writes to the last page.
    m_layout.pages.emplace_back();
    m_y = m_geometry.top;
    if (m_pageHeader)
        m_pageHeader(*this);
    m_bandTop = m_y;
}

void BandWriter::ensureRoom(double height)
{
    if (m_layout.pages.empty()) {
        startPage();
        return;
    }
    // With the default geometry the body ends at 297 - 5 - 6 = 286, so a band of 10 at y 276 still
    // fits, while at 277 it moves to a new page. The 1e-9 absorbs rounding from summed heights.
    // The second test keeps a band taller than the page in place when nothing stands above it,
    // since a new page would give it no more room.
    if (m_y + height > m_geometry.bodyBottom() + 1e-9 && m_y > m_bandTop + 1e-9)
        startPage();
}

void BandWriter::add(LayoutCell cell)
{
    cell.rect.translate(m_geometry.left, m_y);
    m_layout.pages.back().cells.push_back(std::move(cell));
}

void BandWriter::advance(double height)
{
    m_y += height;
}

void BandWriter::setPageHeader(std::function<void(BandWriter&)> header)
{
    m_pageHeader = std::move(header);
}

ReportLayout BandWriter::finish()
{
    if (m_layout.pages.empty())
        startPage();
    // The page footer of every page: the free footer text, the time of printing, the page number.
    const double y = m_geometry.paper.height() - m_geometry.bottom - m_geometry.footerHeight;
    const double w = m_geometry.contentWidth();
    for (size_t i = 0; i < m_layout.pages.size(); ++i) {
        auto& cells = m_layout.pages[i].cells;
        const auto footer = [&](double x, double width, const QString& text, QLatin1String source, int align) {
            LayoutCell c;
            c.rect = QRectF(m_geometry.left + x, y, width, m_geometry.footerHeight);
            c.text = text;
            c.source = source;
            c.align = align;
            cells.push_back(c);
        };
        // The time of printing in the middle of the page.
        footer(0, w * 0.35, m_cell(QStringLiteral("Cell1")), QLatin1String("Cell1"), kAlignLeft);
        footer(w * 0.35, w * 0.3, m_printedAt, QLatin1String("DATE TIME"), kAlignCenter);
        footer(w * 0.65, w * 0.35, QString::number(i + 1), QLatin1String("PAGE#"), kAlignRight);
    }
    // Moves the pages out, so no further bands can go through this writer afterwards.
    return std::move(m_layout);
}

LayoutCell BandWriter::text(double x, double width, double height, const QString& text, QLatin1String source, int align)
{
    LayoutCell c;
    c.rect = QRectF(x, 0, width, height);
    c.text = text;
    c.source = source;
    c.align = align;
    return c;
}

LayoutCell BandWriter::variable(double x, double width, double height, QLatin1String name, int align)
{
    return text(x, width, height, m_cell(QString(name)), name, align);
}

LayoutCell BandWriter::framed(LayoutCell c)
{
    c.frame = true;
    return c;
}
