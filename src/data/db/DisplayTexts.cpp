/*
 * Turns stored codes into grid texts through the LanguageFile passed in, and an empty looked-up
 * department name into the company name.
 */
#include "DisplayTexts.h"

namespace DisplayTexts {

QString leaveClass(const LanguageFile& lang, int classId)
{
    if (classId < 0)
        return {};
    // Higher classes share the last entry: 9 reads LeaveClass6, while 3 reads LeaveClass3.
    const int n = classId >= 6 ? 6 : classId;
    return lang.text(QStringLiteral("Resource"), QStringLiteral("LeaveClass%1").arg(n), QString());
}

QString checkType(const LanguageFile& lang, const QString& type)
{
    if (type == QLatin1String("0"))
        return lang.text(QStringLiteral("FrmMain"), QStringLiteral("CheckType1"), QStringLiteral("On duty"));
    if (type == QLatin1String("1"))
        return lang.text(QStringLiteral("FrmMain"), QStringLiteral("CheckType2"), QStringLiteral("Off duty"));
    return {};
}

QString department(const QString& lookedUpName, const QString& company)
{
    return lookedUpName.isEmpty() ? company : lookedUpName;
}

} // namespace DisplayTexts
