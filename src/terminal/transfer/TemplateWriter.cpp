#include "TemplateWriter.h"

#include "TemplateFolder.h"

#include <chrono>

TemplateWriter::TemplateWriter(TemplateFolder& folder, std::int64_t* waitedNs) : m_folder(folder), m_waitedNs(waitedNs) {}

TemplateWriter::~TemplateWriter()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool TemplateWriter::start(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate)
{
    if (!wait())
        return false;
    {
        const std::lock_guard lock(m_mutex);
        m_employeeId = employeeId;
        m_finger = finger;
        m_template = fingerTemplate;
        m_pending = true;
    }
    if (!m_thread.joinable())
        m_thread = std::thread(&TemplateWriter::run, this);
    else
        m_changed.notify_all();
    return true;
}

bool TemplateWriter::write(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate)
{
    if (!wait())
        return false;
    if (m_folder.write(employeeId, finger, fingerTemplate))
        return true;
    const std::lock_guard lock(m_mutex);
    m_failed = true;
    return false;
}

bool TemplateWriter::wait()
{
    std::unique_lock lock(m_mutex);
    if (m_pending) {
        const auto begin = std::chrono::steady_clock::now();
        m_changed.wait(lock, [this] { return !m_pending; });
        if (m_waitedNs)
            *m_waitedNs += std::chrono::nanoseconds(std::chrono::steady_clock::now() - begin).count();
    }
    return !m_failed;
}

void TemplateWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stop; });
        if (!m_pending)
            return;
        const std::uint64_t employeeId = m_employeeId;
        const int finger = m_finger;
        const QByteArray fingerTemplate = std::move(m_template);
        lock.unlock();
        const bool ok = m_folder.write(employeeId, finger, fingerTemplate);
        lock.lock();
        m_failed = m_failed || !ok;
        m_pending = false;
        m_changed.notify_all();
    }
}
