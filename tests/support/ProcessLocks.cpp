#include "ProcessLocks.h"

#include <QFile>
#include <QSet>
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
    const QString pid = QString::number(::getpid());
    // The kernel hands /proc/locks out a page at a time, and while other programs take and drop
    // locks between two pages a line can come twice or not at all. This process's own locks stay
    // put meanwhile, so the file is read a few times and each lock counted once.
    QSet<QString> held;
    for (int pass = 0; pass < 4; ++pass) {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
            return -1;
        // "1: POSIX  ADVISORY  READ 1234 fd:01:131075 128 128"
        for (const QByteArray& line : locks.readAll().split('\n')) {
            QStringList f = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.size() >= 8 && f.at(1) == QLatin1String("POSIX") && f.at(4) == pid
                && f.at(5).compare(where, Qt::CaseInsensitive) == 0) {
                f.removeFirst(); // the line's number shifts as other locks come and go
                held.insert(f.join(QLatin1Char(' ')));
            }
        }
    }
    return int(held.size());
}
