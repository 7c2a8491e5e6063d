/*
 * Hands each noted lookup to every living recorder. Recorders enter a shared list when constructed
 * and leave it when destroyed; one mutex guards that list and the recorders' own vectors.
 */
#include "LanguageLookups.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>

namespace {

QMutex g_mutex;
std::atomic<int> g_recorders{0};

std::vector<std::vector<LanguageLookup>*>& recorders()
{
    static std::vector<std::vector<LanguageLookup>*> r;
    return r;
}

} // namespace

void NoteLanguageLookup(const QString& filePath, const QString& section, const QString& key,
                        const QString& defaultText, bool found)
{
    // Spares the usual case, with no recorder alive, the mutex. The count only decides whether to
    // go on; the list itself is read under the lock.
    if (g_recorders.load(std::memory_order_relaxed) == 0)
        return;
    QMutexLocker lock(&g_mutex);
    for (std::vector<LanguageLookup>* r : recorders())
        r->push_back({filePath, section, key, defaultText, found});
}

LanguageLookupRecorder::LanguageLookupRecorder()
{
    QMutexLocker lock(&g_mutex);
    recorders().push_back(&m_lookups);
    ++g_recorders;
}

LanguageLookupRecorder::~LanguageLookupRecorder()
{
    // Leaving the list under the lock means no other thread can still be appending to m_lookups
    // when it is destroyed.
    QMutexLocker lock(&g_mutex);
    auto& r = recorders();
    r.erase(std::remove(r.begin(), r.end(), &m_lookups), r.end());
    --g_recorders;
}

std::vector<LanguageLookup> LanguageLookupRecorder::lookups() const
{
    // The copy is made under the lock because other threads may be appending; the caller's copy
    // does not change afterwards.
    QMutexLocker lock(&g_mutex);
    return m_lookups;
}

void LanguageLookupRecorder::clear()
{
    QMutexLocker lock(&g_mutex);
    m_lookups.clear();
}
