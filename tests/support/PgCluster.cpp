/*
 * Runs a private PostgreSQL server for tests in its own temporary folder and hands out numbered
 * databases on it. start() creates the data folder and launches the server, and after that
 * createDatabase() and connectionString() can be used. The server tools are called through run(),
 * which switches user when needed. Failed steps leave their text in m_error, and the destructor
 * stops the server and removes the folder.
 */
#include "PgCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

namespace {
const QString kBinDir = QStringLiteral("/usr/lib/postgresql/15/bin");

int freePort()
{
    QTcpServer s;
    // Port 0 lets the system choose a free port. The socket closes on return, so the server can
    // bind to that port.
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}
}

PgCluster::PgCluster() = default;

PgCluster::~PgCluster()
{
    if (m_running) {
        // An immediate stop skips the orderly shutdown, which is fine for data about to be
        // deleted. -w waits for the end, so the folder is not removed under a running server.
        run({kBinDir + "/pg_ctl", "-D", m_dir + "/data", "-m", "immediate", "-w", "stop"});
        m_running = false;
    }
    if (!m_dir.isEmpty())
        QDir(m_dir).removeRecursively();
}

bool PgCluster::binariesPresent()
{
    return QFileInfo::exists(kBinDir + "/initdb") && QFileInfo::exists(kBinDir + "/pg_ctl");
}

PgCluster& PgCluster::shared()
{
    static PgCluster cluster;
    static bool tried = false;
    if (!tried) {
        // Set before start(), so a failed start is not tried again; later callers get the same
        // cluster, not running.
        tried = true;
        cluster.start();
    }
    return cluster;
}

bool PgCluster::run(const QStringList& args, QString* output) const
{
    QProcess p;
    QString program = args.first();
    QStringList rest = args.mid(1);
    if (m_asPostgres) {
        // PostgreSQL refuses to run as root.
        rest.prepend(program);
        rest.prepend("--");
        rest.prepend("postgres");
        rest.prepend("-u");
        program = "runuser";
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, rest);
    // Also false when the program could not be started. The output is left unchanged in that case.
    if (!p.waitForFinished(60000)) {
        p.kill();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PgCluster::start()
{
    if (!binariesPresent()) {
        m_error = "PostgreSQL server binaries are not installed";
        return false;
    }
    m_asPostgres = (::geteuid() == 0);
    // Process id and object address keep the folders of test programs running side by side apart.
    m_dir = QDir::tempPath() + QString("/chronex-pg-%1-%2").arg(::getpid()).arg(quintptr(this));
    QDir(m_dir).removeRecursively();
    QDir().mkpath(m_dir);
    if (m_asPostgres) {
        // The tools run as postgres in this case and must be able to write here.
        QProcess::execute("chown", {"postgres:postgres", m_dir});
    }
    QString out;
    // Trust authentication needs no password, which is why the connection string has none.
    if (!run({kBinDir + "/initdb", "-D", m_dir + "/data", "-A", "trust", "-U", "chronex", "-E", "UTF8"}, &out)) {
        m_error = "initdb failed: " + out;
        return false;
    }
    m_port = freePort();
    // fsync=off trades crash protection for speed.
    const QString opts = QString("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2 -c fsync=off")
                             .arg(m_port).arg(m_dir);
    if (!run({kBinDir + "/pg_ctl", "-D", m_dir + "/data", "-o", opts, "-l", m_dir + "/log.txt", "-w", "start"}, &out)) {
        m_error = "pg_ctl start failed: " + out;
        return false;
    }
    m_running = true;
    return true;
}

QString PgCluster::createDatabase()
{
    if (!m_running)
        return {};
    // The number rises even if createdb fails, so a name is not used twice; the first is
    // chronex_t1.
    const QString name = QString("chronex_t%1").arg(++m_nextDb);
    QString out;
    if (!run({kBinDir + "/createdb", "-h", "127.0.0.1", "-p", QString::number(m_port), "-U", "chronex", name}, &out)) {
        m_error = "createdb failed: " + out;
        return {};
    }
    return name;
}

QString PgCluster::connectionString(const QString& database) const
{
    return QString("Driver=QPSQL;Host=127.0.0.1;Port=%1;Database=%2;User=chronex").arg(m_port).arg(database);
}
