#pragma once

#include "ReportLayout.h"

#include <array>
#include <cstddef>
#include <functional>

inline constexpr int kAlignLeft = 0x0001 | 0x0080;   // Qt::AlignLeft | Qt::AlignVCenter
inline constexpr int kAlignRight = 0x0002 | 0x0080;  // Qt::AlignRight | Qt::AlignVCenter
inline constexpr int kAlignCenter = 0x0004 | 0x0080; // Qt::AlignHCenter | Qt::AlignVCenter

// The columns of a report table: their widths in millimetres, left to right.
template <std::size_t N>
class ReportColumns
{
public:
    constexpr explicit ReportColumns(const std::array<double, N>& widths) : m_widths(widths) {}

    // The left edge of a column (a column past the last gives the table's right edge).
    constexpr double x(int column) const
    {
        double x = 0;
        for (int i = 0; i < column; ++i)
            x += m_widths[std::size_t(i)];
        return x;
    }
    constexpr double width(int column) const { return m_widths[std::size_t(column)]; }
    // The width of `count` columns from `first` on.
    constexpr double span(int first, int count) const { return x(first + count) - x(first); }

private:
    std::array<double, N> m_widths;
};

// Lays bands down a page one under the other and starts a new page when the next band does not
// fit above the page footer. Cells of a band are placed relative to the band's top.
class BandWriter
{
public:
    BandWriter(const ReportPageGeometry& geometry, const ReportCellTexts& cell, const QString& printedAt);

    // Printed at the top of every page.
    void setPageHeader(std::function<void(BandWriter&)> header);

    // Makes room for a band of this height (a new page when it does not fit). Call before
    // adding the band's cells; a band taller than a page is placed anyway.
    void ensureRoom(double height);
    void add(LayoutCell cell);
    void advance(double height);
    ReportLayout finish();

    double width() const { return m_geometry.contentWidth(); }
    // Nothing but the page header stands on the current page yet.
    bool atPageTop() const { return m_y <= m_bandTop + 1e-9; }

    LayoutCell text(double x, double width, double height, const QString& text, QLatin1String source,
                    int align = kAlignLeft);
    LayoutCell variable(double x, double width, double height, QLatin1String name, int align = kAlignLeft);
    static LayoutCell framed(LayoutCell c);

private:
    void startPage();

    ReportPageGeometry m_geometry;
    ReportCellTexts m_cell;
    QString m_printedAt;
    ReportLayout m_layout;
    std::function<void(BandWriter&)> m_pageHeader;
    double m_y = 0;
    double m_bandTop = 0;
};
