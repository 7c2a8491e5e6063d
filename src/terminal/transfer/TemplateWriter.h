#pragma once

#include <QByteArray>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TemplateFolder;

// Writes one template file at a time into a folder on a thread of its own, so that the write
// goes on while the next template is on the wire. It holds at most one write: the caller waits
// for it (wait()) before it touches the folder itself or hands over the next one, so the files
// are written in the order given and a failed write is known before anything that follows it.
//
// One writer serves one operation; its thread starts with the first write and ends with the
// writer.
class TemplateWriter
{
public:
    explicit TemplateWriter(TemplateFolder& folder, std::int64_t* waitedNs = nullptr);
    ~TemplateWriter();
    TemplateWriter(const TemplateWriter&) = delete;
    TemplateWriter& operator=(const TemplateWriter&) = delete;

    // Hands over the file of a finger, after waiting for the write before it; false (nothing
    // handed over) when that one failed.
    bool start(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate);
    // Writes the file of a finger on the caller's thread, after waiting for the write before it;
    // false when either failed.
    bool write(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate);
    // Waits for the write handed over last; false when it failed, and from then on.
    bool wait();

private:
    void run();

    TemplateFolder& m_folder;
    std::int64_t* m_waitedNs; // the callers' time waiting for the thread is added here
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false; // a write handed over and not yet done
    bool m_failed = false;
    bool m_stop = false;
    std::uint64_t m_employeeId = 0;
    int m_finger = 0;
    QByteArray m_template;
    std::thread m_thread;
};
