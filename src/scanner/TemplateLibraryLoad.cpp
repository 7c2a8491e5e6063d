// The start-up load of the template library.
#include "TemplateLibrary.h"

#include "TemplateFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Below this many files the reading threads cost more than they save.
constexpr int kFilesPerThreadAtLeast = 64;
constexpr int kMaxReaders = 4;

struct ReadSlot {
    fpengine::ScannerFeature feature;
    bool ok = false;
    bool malformed = false;
};

// Files read ahead by a few threads while the caller takes them in order. A reader never reads
// past `limit`, the last file that could still be needed if every file before it loads; the
// caller raises it by one for each file that does not load. So a library that fills leaves
// every later file unread, exactly as a one-by-one load would.
class ReadAhead
{
public:
    ReadAhead(const QFileInfoList& files, int limit) : m_files(files), m_slots(size_t(files.size())), m_limit(limit)
    {
        const int wanted = std::min<int>(int(files.size()), limit) / kFilesPerThreadAtLeast;
        const int readers = std::clamp(wanted, 0, std::min<int>(kMaxReaders, int(std::thread::hardware_concurrency())));
        for (int i = 0; i < readers; ++i)
            m_readers.emplace_back([this] { readLoop(); });
    }

    ~ReadAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_readers)
            t.join();
    }

    // The slot of file `index`, read by now (by a reader, or here when no reader has it yet).
    const ReadSlot& take(int index)
    {
        if (m_readers.empty()) {
            read(index);
            return m_slots[size_t(index)];
        }
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return m_ready[size_t(index)] != 0; });
        return m_slots[size_t(index)];
    }

    // One more file may be needed: the one at index `limit`.
    void raiseLimit()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_limit;
        }
        m_wake.notify_all();
    }

private:
    void read(int index)
    {
        ReadSlot& slot = m_slots[size_t(index)];
        fpengine::ScannerFeature second;
        slot.ok = TemplateFile::readFeature(m_files.at(index).absoluteFilePath(), slot.feature, second, &slot.malformed);
    }

    void readLoop()
    {
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || (m_next < m_limit && m_next < int(m_files.size())); });
                if (m_stop)
                    return;
                index = m_next++;
            }
            read(index);
            {
                std::lock_guard lock(m_mutex);
                m_ready[size_t(index)] = true;
            }
            m_done.notify_all();
        }
    }

    const QFileInfoList& m_files;
    std::vector<ReadSlot> m_slots;
    std::vector<char> m_ready = std::vector<char>(m_slots.size(), 0);
    std::vector<std::thread> m_readers;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // readers: more files may be read
    std::condition_variable m_done;  // the caller: a file has been read
    int m_next = 0;
    int m_limit;
    bool m_stop = false;
};

} // namespace

int LoadTemplateLibrary(TemplateLibrary& library, const QString& appDir, const TemplateLoadProgress& progress,
                        int progressIntervalMs)
{
    using Clock = std::chrono::steady_clock;
    library.clear();
    if (progress)
        progress(0);
    const QDir folder(appDir + QStringLiteral("Template"));
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.vtp")}, QDir::Files, QDir::Unsorted);
    {
        ReadAhead reader(files, TemplateLibrary::kCapacity);
        const auto interval = std::chrono::milliseconds(progressIntervalMs);
        Clock::time_point lastProgress = Clock::now();
        for (int i = 0; i < files.size() && !library.isFull(); ++i) {
            const ReadSlot& slot = reader.take(i);
            if (slot.ok) {
                library.add(slot.feature, TemplateFile::ownerOf(files.at(i).fileName()));
            } else {
                reader.raiseLimit();
                if (slot.malformed)
                    QFile::remove(files.at(i).absoluteFilePath());
            }
            if (progress && Clock::now() - lastProgress >= interval) {
                progress(library.count() % 100);
                lastProgress = Clock::now();
            }
        }
    }
    if (progress)
        progress(100);
    return library.count();
}
