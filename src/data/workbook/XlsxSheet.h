#pragma once

#include "Workbook.h"

namespace Workbook {

// The active sheet of a zipped XML workbook.
Result readXlsxSheet(const QString& path, const Limits& limits);

} // namespace Workbook
