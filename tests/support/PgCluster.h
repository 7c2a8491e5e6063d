#pragma once

#include <QString>

// A private PostgreSQL cluster for one test binary: initdb in a temporary folder, started on a free
// loopback port with trust authentication, stopped by its process id when the object goes.
// When the server binaries are missing the cluster is not available; under CI that is a failure
// the caller reports, elsewhere the PostgreSQL tests are skipped.
class PgCluster
{
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool start();
    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // A fresh empty database on the cluster; returns its name or an empty text.
    QString createDatabase();
    // The "DBConnection" text for a database on this cluster.
    QString connectionString(const QString& database) const;

    static bool binariesPresent();
    // Process-wide cluster shared by every PostgreSQL test of one binary.
    static PgCluster& shared();

private:
    bool run(const QStringList& args, QString* output = nullptr) const;
    QString m_dir;
    QString m_error;
    int m_port = 0;
    int m_nextDb = 0;
    bool m_running = false;
    bool m_asPostgres = false;
};
