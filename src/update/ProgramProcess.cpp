/*
 * Identifies a process through /proc by owner and executable file, and kills it only after that
 * check.
 */
#include "ProgramProcess.h"

#include <QFile>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

bool IsOwnProgram(qint64 pid, const QString& programPath)
{
    // To kill(), zero and negative ids mean process groups, so they must not pass.
    if (pid <= 0 || pid == qint64(::getpid()) || programPath.isEmpty())
        return false;
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    struct stat owner {};
    struct stat running {};
    struct stat program {};
    if (::stat(proc.constData(), &owner) != 0 || owner.st_uid != ::getuid())
        return false;
    // The exe link of an exited process (a zombie) no longer resolves.
    if (::stat((proc + "/exe").constData(), &running) != 0)
        return false;
    if (::stat(QFile::encodeName(programPath).constData(), &program) != 0)
        return false;
    // Device and inode together identify a file, whatever path leads to it.
    return running.st_dev == program.st_dev && running.st_ino == program.st_ino;
}

bool EndOwnProgram(qint64 pid, const QString& programPath)
{
    // Checked again right before the signal, as the id may have been reused meanwhile.
    if (!IsOwnProgram(pid, programPath))
        return false;
    return ::kill(pid_t(pid), SIGKILL) == 0;
}
