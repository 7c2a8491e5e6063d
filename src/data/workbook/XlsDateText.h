#pragma once

#include "Workbook.h"

// The binary-workbook library hands over a date cell as text: "YYYY-MM-DD" for a day,
// "YYYY-MM-DD HH:MM:SS" for a day with a time, "HH:MM:SS" for a time of day alone.
namespace Workbook::XlsDateText {

enum class Form { Date, DateTime, Time };

// The Date cell that the text names. Text in the promised form is read digit by digit; any other
// text goes through the general date parser, and a text that names no date stays a Text cell.
Cell cell(const char* text, Form form);

} // namespace Workbook::XlsDateText
