#pragma once

#include "LanguageFile.h"

#include <QString>

// Texts the grids show in place of stored codes.
namespace DisplayTexts {

// Leave class 0..5: Resource/"LeaveClass<n>"; 6 and above: Resource/"LeaveClass6"; default empty.
QString leaveClass(const LanguageFile& lang, int classId);
// "0" on duty (FrmMain/CheckType1), "1" off duty (FrmMain/CheckType2), anything else empty.
QString checkType(const LanguageFile& lang, const QString& type);
// The department shown for an employee: the looked-up name, or the company for one without.
QString department(const QString& lookedUpName, const QString& company);

} // namespace DisplayTexts
