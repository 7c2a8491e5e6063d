/*
 * Compares dotted version texts part by part, the first difference deciding, and applies the rules
 * for empty versions before that.
 */
#include "VersionCompare.h"

#include <QStringList>

namespace {

int comparePart(const QString& a, const QString& b)
{
    bool aNumber = false;
    bool bNumber = false;
    const qulonglong x = a.isEmpty() ? 0 : a.toULongLong(&aNumber);
    const qulonglong y = b.isEmpty() ? 0 : b.toULongLong(&bNumber);
    // "10" against "9" gives 1 as numbers; "1b" is no number, so "1b" against "2" falls through to
    // the text comparison.
    if ((aNumber || a.isEmpty()) && (bNumber || b.isEmpty()))
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b);
}

} // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(u'.');
    const QStringList pb = b.trimmed().split(u'.');
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // For "1.2" and "1.2.1" the third pair is an empty part and "1", which gives -1.
        const int c = comparePart(i < pa.size() ? pa[i].trimmed() : QString(), i < pb.size() ? pb[i].trimmed() : QString());
        if (c != 0)
            return c;
    }
    return 0;
}

bool IsNewerVersion(const QString& installed, const QString& latest)
{
    if (latest.trimmed().isEmpty())
        return false;
    if (installed.trimmed().isEmpty())
        return true;
    return CompareVersions(installed, latest) < 0;
}
