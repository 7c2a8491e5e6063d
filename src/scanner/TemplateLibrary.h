#pragma once

#include "ScannerFeature.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The features of every enrolled finger with the ID of the employee who owns each, against
// which a new enrolment is searched. A fixed table filled from index 0 without gaps; it only
// grows while the program runs (the template files are its lasting form).
class TemplateLibrary
{
public:
    static constexpr int kCapacity = 10000;
    static constexpr int kMatchLevel = 9;

    TemplateLibrary();
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    int count() const { return m_count; }
    bool isFull() const { return m_count >= kCapacity; }
    const fpengine::ScannerFeature* features() const { return m_features.get(); }
    const fpengine::ScannerFeature& feature(int index) const { return m_features[index]; }
    QString owner(int index) const { return index >= 0 && index < m_count ? m_owners[index] : QString(); }

    // Adds an entry while there is room; false when the library is full.
    bool add(const fpengine::ScannerFeature& feature, const QString& owner);
    void clear();

    // The entry that matches best at the level, or -1.
    int find(const fpengine::ScannerFeature& feature, int level = kMatchLevel) const;
    // Every entry that matches at the level, in library order.
    QList<int> findAll(const fpengine::ScannerFeature& feature, int level = kMatchLevel) const;
    // The enrolment check: the first owner of a matching entry who is neither the employee being
    // enrolled nor an employee that no longer exists; empty when the finger may be enrolled.
    QString conflictingOwner(const fpengine::ScannerFeature& feature, const QString& employeeId,
                             const std::function<bool(const QString&)>& employeeExists, int level = kMatchLevel) const;

private:
    std::unique_ptr<fpengine::ScannerFeature[]> m_features;
    std::unique_ptr<QString[]> m_owners;
    int m_count = 0;
};

// Called with the splash gauge's position (maximum 100): 0 at the start, the count loaded so far
// mod 100 while loading and 100 at the end. The caller lets the window process pending messages
// there and pauses briefly after the final 100 so the full gauge is seen. While loading it is
// called at most once per progressIntervalMs, so the window is kept alive without a repaint per
// file.
using TemplateLoadProgress = std::function<void(int position)>;

// The start-up load: every "Template/*.vtp" file of the program folder, in the order the file
// system lists them, until the library holds kCapacity entries (further files stay on disk
// unread). A malformed file is deleted; a well-formed template that is not ours (copied from a
// terminal) is loaded and never matches. The files are read by a few threads and added in their
// listed order. Returns the number of entries loaded.
int LoadTemplateLibrary(TemplateLibrary& library, const QString& appDir, const TemplateLoadProgress& progress = {},
                        int progressIntervalMs = 16);

// The program's one library, filled at start-up and extended by enrolments.
TemplateLibrary& ProgramTemplateLibrary();
