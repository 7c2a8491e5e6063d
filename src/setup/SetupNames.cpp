#include "SetupNames.h"

namespace {
bool isBadChar(QChar c)
{
    return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
}

// "." and ".." name the folder itself and its parent.
bool isDotName(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}
} // namespace

bool IsOnePathComponent(const QString& name)
{
    if (name.isEmpty() || isDotName(name))
        return false;
    for (QChar c : name)
        if (isBadChar(c))
            return false;
    return true;
}

QString SafeFileName(const QString& name, const QString& fallback)
{
    QString out = name;
    for (QChar& c : out)
        if (isBadChar(c))
            c = u'_';
    if (isDotName(out))
        out.fill(u'_');
    return out.isEmpty() ? fallback : out;
}
