#include "ProcessLocks.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

int PosixLocksHeldOn(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return -1;
    // "<dev major>:<dev minor>:<inode>", as /proc/locks writes it (major and minor in hex).
    const QString where = QStringLiteral("%1:%2:%3")
                              .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                              .arg(qulonglong(st.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QString pid = QString::number(::getpid());
    int held = 0;
    // "1: POSIX  ADVISORY  READ 1234 fd:01:131075 128 128"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() >= 6 && f.at(1) == QLatin1String("POSIX") && f.at(4) == pid
            && f.at(5).compare(where, Qt::CaseInsensitive) == 0)
            ++held;
    }
    return held;
}
