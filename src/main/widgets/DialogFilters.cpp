#include "DialogFilters.h"

#include <QRegularExpression>
#include <QStringList>

QString DialogFilter(const QString& languageFilter)
{
    const QStringList parts = languageFilter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << (parts.at(i).contains(u'(') ? parts.at(i) : parts.at(i) + QStringLiteral(" (") + parts.at(i + 1) + u')');
    if (out.isEmpty())
        out << languageFilter;
    return out.join(QStringLiteral(";;"));
}

QString WorkbookSaveFilter(QString languageFilter)
{
    languageFilter.replace(QRegularExpression(QStringLiteral("\\*\\.xls(?!x)"), QRegularExpression::CaseInsensitiveOption),
                           QStringLiteral("*.xlsx"));
    return DialogFilter(languageFilter);
}

QString WorkbookOpenFilter(QString languageFilter)
{
    languageFilter.replace(QRegularExpression(QStringLiteral("\\*\\.xlsx?(?![a-z])"), QRegularExpression::CaseInsensitiveOption),
                           QStringLiteral("*.xls *.xlsx"));
    return DialogFilter(languageFilter);
}
