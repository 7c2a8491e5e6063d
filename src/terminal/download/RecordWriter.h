#pragma once

#include "ClockRecord.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Stores the batches of one record download on a thread of its own, over a connection of its
// own to the same database, while the next batches are on the wire: the terminal, not the
// database, sets the pace. The batches share transactions (one savepoint each), committed
// every GroupCommitMs; finish() stores what is left and commits with a flush to disk, so once
// it has returned true the terminal may forget its new records. A download that ends early
// keeps what was stored (stop()); a batch the database refuses keeps nothing of itself.
class RecordWriter
{
public:
    static constexpr int GroupCommitMs = 250;
    static constexpr int QueueLimit = 64; // batches waiting; add() waits beyond that

    // `database`: the connection whose database the writer opens again for itself.
    explicit RecordWriter(const QSqlDatabase& database);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Queues the reply data of a batch that asked for `asked` records; `collectNew` keeps the
    // punches of it that were new to the table for newPunches().
    void add(const QByteArray& replyData, int asked, bool collectNew);
    // Whether the database refused a batch or a commit (or could not be opened).
    bool refused() const;
    // Records stored so far (those still stored after a refusal).
    int stored() const;

    // Stores every queued batch and commits them all durably; false when the database failed.
    bool finish();
    // Stores every queued batch and commits them, without waiting for the disk.
    void stop();
    // The new punches of the batches added with collectNew, once finish() or stop() returned.
    QVector<ClockRecord> newPunches() const;
    QString lastError() const;

private:
    struct Batch {
        QByteArray data;
        int asked = 0;
        bool collectNew = false;
    };
    void run(QString sourceName);
    bool end(bool durable);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    enum class Ending { No, Stop, Finish } m_ending = Ending::No;
    bool m_ended = false;        // the thread has committed and closed its connection
    bool m_refused = false;
    bool m_finishedOk = false;
    int m_stored = 0;
    QVector<ClockRecord> m_new;
    QString m_error;
    QString m_name;
    std::thread m_thread;
};
