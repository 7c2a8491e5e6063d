/*
 * Resolves names against a self-deleting temporary folder and reads or writes raw bytes there,
 * each name passing through file(), which relies on the slash that path() adds.
 */
#include "TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempAppDir::TempAppDir() : m_dir(QDir::tempPath() + "/chronex-test-XXXXXX") {}

QString TempAppDir::path() const
{
    return m_dir.path() + "/";
}

QString TempAppDir::file(const QString& name) const
{
    return path() + name;
}

bool TempAppDir::write(const QString& name, const QByteArray& bytes) const
{
    const QString target = file(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure; an empty array succeeds, as 0 equals its size.
    return f.write(bytes) == bytes.size();
}

QByteArray TempAppDir::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An empty result can mean an empty file as well as one that did not open.
    return f.readAll();
}

void TempAppDir::copyShipped(const QString& name) const
{
#ifdef CHRONEX_APP_DIR
    QFile::copy(QStringLiteral(CHRONEX_APP_DIR) + "/" + name, file(name));
#else
    Q_UNUSED(name);
#endif
}
