#pragma once

#include <QStringList>

class LanguageFile;

// Language texts the statistics run uses.
namespace StatTexts {

// Weekday names Monday .. Sunday: FrmMain/CheckBox1.Caption .. CheckBox7.Caption.
QStringList weekDayNames(const LanguageFile& language);
// Resource/NoUser: no employee to work out.
QString noUser(const LanguageFile& language);

} // namespace StatTexts
