/*
 * Passes batches of downloaded records from the caller to a thread of its own through a bounded
 * queue. add() fills the queue, run() drains it into a RecordStore, and finish() or stop() lets it
 * run empty, then joins the thread. m_mutex guards the state both threads use, and m_changed
 * serves both directions: room in the queue, new work, an ending or a refusal. A refusal empties
 * the queue and ends the thread, and later batches are dropped.
 */
#include "RecordWriter.h"

#include "Database.h"
#include "RecordDownload.h"
#include "RecordStore.h"

#include <QElapsedTimer>

#include <atomic>
#include <optional>

namespace {

// Qt keeps connections in one process-wide table by name, so two writers under one name would
// replace each other's connection. The counter is atomic because writers may be created on
// different threads; the first gets suffix 1.
QString writerConnectionName()
{
    static std::atomic<int> next {0};
    return QStringLiteral("chronex-record-writer-%1").arg(++next);
}

} // namespace

RecordWriter::RecordWriter(const QSqlDatabase& database) : m_name(writerConnectionName())
{
    // Only the name crosses over: a Qt connection may be used only by the thread that created it,
    // so run() makes its own clone.
    m_thread = std::thread(&RecordWriter::run, this, database.connectionName());
}

RecordWriter::~RecordWriter()
{
    stop();
}

void RecordWriter::add(const QByteArray& replyData, int asked, bool collectNew)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // With 64 batches waiting, the next call blocks here until run() takes one. A refusal or the
    // thread's end also wakes it, since no room would ever be made then.
    m_changed.wait(lock, [this] { return int(m_queue.size()) < QueueLimit || m_refused || m_ended; });
    if (m_refused || m_ended)
        return;
    m_queue.push_back({replyData, asked, collectNew});
    m_changed.notify_all();
}

bool RecordWriter::refused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

int RecordWriter::stored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stored;
}

QVector<ClockRecord> RecordWriter::newPunches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_new;
}

QString RecordWriter::lastError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool RecordWriter::end(bool durable)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The first ending wins, so the stop() in the destructor leaves an earlier finish() as it
        // was.
        if (m_ending == Ending::No)
            m_ending = durable ? Ending::Finish : Ending::Stop;
        m_changed.notify_all();
    }
    // A second call finds the thread already joined and just returns the stored result. The join
    // must happen without m_mutex held, as run() needs it to drain the queue.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finishedOk;
}

bool RecordWriter::finish()
{
    return end(true);
}

void RecordWriter::stop()
{
    end(false);
}

void RecordWriter::run(QString sourceName)
{
    // Takes m_mutex itself, so it must not be called with the mutex held; the same goes for
    // groupLost and commit below.
    const auto refuse = [this](const QString& error) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused = true;
        m_error = error;
        m_queue.clear();
        m_changed.notify_all();
    };
    {
        // This scope ends before removeDatabase(), which needs every copy of the connection gone.
        // The store in turn goes before db.close().
        QSqlDatabase db = QSqlDatabase::cloneDatabase(sourceName, m_name);
        if (!db.open()) {
            refuse(QStringLiteral("The database cannot be opened for the download."));
        } else {
            Database::tuneForBulkWrites(db);
            RecordStore store(db);
            // The commits within the download need not reach the disk each: the last one
            // flushes them all (write-ahead log).
            store.deferDurableCommits(true);
            if (!store.beginGroup())
                refuse(store.lastError());
            QElapsedTimer sinceCommit;
            sinceCommit.start();
            int storedInGroup = 0;           // of m_stored, not committed yet
            QVector<ClockRecord> newInGroup; // new punches not committed yet
            const auto groupLost = [&] {
                std::lock_guard<std::mutex> lock(m_mutex);
                // m_stored counts batches as they are saved, before their commit. If 500 are
                // counted and 120 of them sit in the lost group, 380 remain.
                m_stored -= storedInGroup;
                storedInGroup = 0;
                newInGroup.clear();
            };
            const auto commit = [&] {
                if (!store.commitGroup()) {
                    groupLost();
                    refuse(store.lastError());
                    return false;
                }
                std::lock_guard<std::mutex> lock(m_mutex);
                // New punches are published only after their commit, so newPunches() never holds
                // one that was rolled back.
                m_new += newInGroup;
                newInGroup.clear();
                storedInGroup = 0;
                sinceCommit.start();
                return true;
            };

            for (;;) {
                std::optional<Batch> batch;
                Ending ending = Ending::No;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [this] { return !m_queue.empty() || m_ending != Ending::No || m_refused; });
                    ending = m_ending;
                    // A queued batch is taken even when an ending is set, so the loop leaves only
                    // with an empty queue or after a refusal.
                    if (!m_refused && !m_queue.empty()) {
                        batch = std::move(m_queue.front());
                        m_queue.pop_front();
                        m_changed.notify_all(); // room in the queue
                    }
                }
                if (!batch) {
                    // Everything queued is stored, or the database refused: commit what the
                    // group holds (after a refusal, the batches before the refused one).
                    if (store.inGroup()) {
                        // Must come before the commit: this last one has to reach the disk for
                        // finish() to return true.
                        if (ending == Ending::Finish && !refused())
                            store.deferDurableCommits(false);
                        commit();
                    }
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_finishedOk = ending == Ending::Finish && !m_refused;
                    break;
                }

                QVector<ClockRecord> fresh;
                if (!SaveDownloadedRecords(batch->data, store, batch->collectNew ? &fresh : nullptr)) {
                    const QString error = store.lastError();
                    // If the group is still open, only the failed batch was undone, and the next
                    // pass commits the earlier ones.
                    if (!store.inGroup()) // the database dropped the whole transaction
                        groupLost();
                    refuse(error);
                    continue;
                }
                newInGroup += fresh;
                // Counts records received, including those the table already had, but no more than
                // were asked for: 100 asked and 80 in the reply give 80.
                const int count = qMin(batch->asked, RecordsInReply(batch->data));
                storedInGroup += count;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_stored += count;
                }
                if (sinceCommit.elapsed() >= GroupCommitMs && commit() && !store.beginGroup())
                    refuse(store.lastError());
            }
            store.deferDurableCommits(false);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set last, once the connection is gone, to release an add() that is still waiting.
    m_ended = true;
    m_changed.notify_all();
}
