#include "PrivateRuntimeDir.h"

#include <QDir>
#include <QFile>

PrivateRuntimeDir::PrivateRuntimeDir() : m_dir(QDir::tempPath() + QStringLiteral("/chronex-runtime-XXXXXX"))
{
    if (!m_dir.isValid())
        return;
    // The runtime folder must belong to the user alone, or Qt refuses it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
}
