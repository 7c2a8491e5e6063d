#pragma once

#include "Workbook.h"

namespace Workbook {

// Drops empty cells at the end of each row and empty rows at the end of the sheet.
inline void trimEmptyEnds(Sheet& sheet)
{
    for (QList<Cell>& row : sheet.rows) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    }
    while (!sheet.rows.isEmpty() && sheet.rows.last().isEmpty())
        sheet.rows.removeLast();
}

} // namespace Workbook
