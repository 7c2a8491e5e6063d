/*
 * Keeps features and owners in two parallel arrays, where the same index in both describes one
 * entry and only the first m_count slots are in use. Searches pass that range to the matcher, and
 * the indexes it reports lead back to the owners. Nothing here locks, so adding or clearing must
 * not overlap a search.
 */
#include "TemplateLibrary.h"

#include "Matcher.h"


TemplateLibrary::TemplateLibrary()
    : m_features(std::make_unique<fpengine::ScannerFeature[]>(kCapacity))
    , m_owners(std::make_unique<QString[]>(kCapacity))
{
}

TemplateLibrary::~TemplateLibrary() = default;

bool TemplateLibrary::add(const fpengine::ScannerFeature& feature, const QString& owner)
{
    if (isFull())
        return false;
    m_features[m_count] = feature;
    m_owners[m_count] = owner;
    ++m_count;
    return true;
}

void TemplateLibrary::clear()
{
    // Slots past m_count were never filled or are already cleared, so the used ones are enough.
    for (int i = 0; i < m_count; ++i) {
        m_features[i].clear();
        m_owners[i].clear();
    }
    m_count = 0;
}

int TemplateLibrary::find(const fpengine::ScannerFeature& feature, int level) const
{
    return fpengine::Matcher::bestMatch(feature, m_features.get(), m_count, level);
}

QList<int> TemplateLibrary::findAll(const fpengine::ScannerFeature& feature, int level) const
{
    QList<int> found;
    fpengine::Matcher::matchAll(feature, m_features.get(), m_count, level, [&](int index, int) { found.append(index); });
    return found;
}

QString TemplateLibrary::conflictingOwner(const fpengine::ScannerFeature& feature, const QString& employeeId,
                                          const std::function<bool(const QString&)>& employeeExists, int level) const
{
    // Every match counts, not only the best: the same finger may sit in the library under the
    // employee himself and under someone else.
    QStringList checked;
    for (int index : findAll(feature, level)) {
        const QString& owner = m_owners[index];
        if (owner == employeeId || checked.contains(owner))
            continue;
        // Remembered so that employeeExists runs at most once per owner, however many entries
        // match.
        checked.append(owner);
        // Without a callback every other owner counts as existing.
        if (!employeeExists || employeeExists(owner))
            return owner;
    }
    return {};
}

TemplateLibrary& ProgramTemplateLibrary()
{
    static TemplateLibrary library;
    return library;
}
