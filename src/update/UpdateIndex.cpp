/*
 * Parses the version file into the latest version and a list of files to install. ReadFileList
 * accepts or refuses the list as a whole, checking each name, target and digest on the way.
 */
#include "UpdateIndex.h"

#include "IniFile.h"
#include "UpdateSignature.h"

#include <QSet>
#include <QStringList>

QString LatestVersion(const QByteArray& updateIni)
{
    return IniFile::fromBytes(updateIni).value(QStringLiteral("NewVersion"), QStringLiteral("Version"), QString());
}

bool IsSafeListedName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(0)))
        return false;
    // Splitting exposes empty parts: "a//b" has one in the middle and "data/" one at the end, so
    // both are refused.
    const QStringList parts = name.split(u'/');
    for (const QString& p : parts)
        if (p.isEmpty() || p == u'.' || p == QLatin1String(".."))
            return false;
    return true;
}

FileList ReadFileList(const QByteArray& updateIni, const QString& mainProgName, bool requireDigests)
{
    FileList list;
    const IniFile ini = IniFile::fromBytes(updateIni);
    const auto entries = ini.entries(QStringLiteral("FileList"));
    const auto digests = ini.entries(QStringLiteral("SHA256"));
    // Drops the entries collected so far, so no partial list gets out. A blank name is reported as
    // "?", because an empty refusedName stands for an empty list.
    auto refuse = [&list](const QString& name) {
        list.files.clear();
        list.refusedName = name.isEmpty() ? QStringLiteral("?") : name;
        return list;
    };

    QSet<QString> names;
    QSet<QString> targets;
    for (const auto& [key, value] : entries) {
        UpdateFile f;
        f.name = value.trimmed();
        // Only the first entry finds the list still empty. With main program "Main", the entries
        // "new/Main" and "data/x" get the targets "Main" and "data/x"; a later entry named "Main"
        // would be refused as a second use of that target.
        f.target = list.files.isEmpty() ? mainProgName : f.name;
        if (!IsSafeListedName(f.name) || !IsSafeListedName(f.target) || names.contains(f.name)
            || targets.contains(f.target))
            return refuse(f.name);
        names.insert(f.name);
        targets.insert(f.target);
        // File names are told apart by case, so the digest is looked up by the exact name.
        for (const auto& [digestName, hex] : digests) {
            if (digestName == f.name) {
                f.sha256 = DecodeHex(hex, 32);
                if (f.sha256.isEmpty())
                    return refuse(f.name);
                break;
            }
        }
        if (requireDigests && f.sha256.isEmpty())
            return refuse(f.name);
        list.files << f;
    }
    list.ok = !list.files.isEmpty();
    return list;
}
