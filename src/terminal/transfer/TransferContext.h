#pragma once

#include "RecordDownload.h"
#include "TerminalOperations.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TemplateFolder;
class TerminalCodePage;
class TerminalEmployees;
struct TerminalEmployee;
struct TerminalUserFields;

// What the employee and fingerprint transfers work with and report to.
struct TransferContext {
    TerminalEmployees* employees = nullptr;
    TemplateFolder* templates = nullptr;
    const TerminalCodePage* codePage = nullptr;
    ProgressMemo memo;                               // lines of section CommResource
    ProgressGauge gauge;
    std::function<void()> pump;                      // keeps the window alive between exchanges
    std::function<void(bool busy)> busyCursor;
    std::function<void(const QString& text)> notice; // a notice box
    std::int64_t* templateWaitNs = nullptr;          // when set, gets the time spent waiting for template writes

    // A text of section CommResource.
    QString text(const char* key, const char* defaultText) const;
    // "[hh:mm:ss]" + text.
    QString stamped(const QString& text) const;
    // Adds a stamped line.
    void line(const QString& text) const;
    void line(const char* key, const char* defaultText, const QStringList& values = {}) const;

    void resetGauge(int maximum) const;
    void advanceGauge(int step) const;
    void runPump() const;
};

// What a user record carries of an employee (department and group 0).
TerminalUserFields UserFieldsOf(const TerminalEmployee& employee);

// Sets the busy cursor for its lifetime.
class TransferCursor
{
public:
    explicit TransferCursor(const TransferContext& context);
    ~TransferCursor();
    TransferCursor(const TransferCursor&) = delete;
    TransferCursor& operator=(const TransferCursor&) = delete;

private:
    const std::function<void(bool)>& m_set;
};
