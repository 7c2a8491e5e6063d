/*
 * Looks up the run's wording in the language file, passing an English or built-in default with
 * each key.
 */
#include "StatTexts.h"

#include "Calendar.h"
#include "LanguageFile.h"

namespace StatTexts {

QStringList weekDayNames(const LanguageFile& language)
{
    const QStringList defaults = DefaultWeekDayNames();
    QStringList names;
    // Captions count from 1, defaults from 0: i = 6 pairs CheckBox7 with defaults.at(6).
    for (int i = 0; i < 7; ++i)
        names << language.text(QStringLiteral("FrmMain"), QStringLiteral("CheckBox%1.Caption").arg(i + 1),
                               defaults.at(i));
    return names;
}

QString noUser(const LanguageFile& language)
{
    return language.text(QStringLiteral("Resource"), QStringLiteral("NoUser"),
                         QStringLiteral("The department selected has no employees, please select it again."));
}

} // namespace StatTexts
