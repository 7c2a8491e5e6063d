#pragma once

#include "Workbook.h"

namespace Workbook {

// The first worksheet of a binary workbook (BIFF in a compound file).
Result readXlsSheet(const QString& path, const Limits& limits);

} // namespace Workbook
