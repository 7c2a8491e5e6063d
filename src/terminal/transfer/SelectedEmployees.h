#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class LanguageFile;
class TemplateFolder;
class TerminalCodePage;
class TerminalEmployees;
class TerminalLink;
class TerminalList;
struct TerminalEmployee;

// Sends one employee to the open terminal as one user, then his two template files (a finger
// without a file counts as done). True only when all three went through; the first failure
// ends it. An ID outside 1 .. 2^31 - 1 fails at once; a password or card number the record
// cannot carry goes as none.
bool UploadCurrentEmployee(TerminalLink& link, const TerminalEmployee& employee, const TemplateFolder& templates,
                           const TerminalCodePage& codePage);

// The employee page's upload to and deletion from the ticked terminals of the chosen
// employees: each employee on each ticked terminal in list order, its link opened and closed
// for each. Asks first; the first failure of any kind ends the run with its notice, and only a
// complete run ends with the closing notice. Online marks and the memo are left alone.
class SelectedEmployees
{
public:
    enum class Action { Upload, Delete };

    struct Hooks {
        std::function<void(const QString& text)> notice;
        std::function<bool(const QString& text)> question; // true for OK
        std::function<void()> pump;
        std::function<void(bool busy)> busy; // disables the window and shows the busy cursor
    };

    SelectedEmployees(TerminalLink& link, TerminalList& list, TerminalEmployees& employees,
                      const TemplateFolder& templates, const TerminalCodePage& codePage,
                      const LanguageFile* language, Hooks hooks);

    // `ids` in the grid's row order; nothing happens without any. True for a complete run.
    bool run(Action action, const QList<qint64>& ids);

private:
    // One employee on one ticked entry; false (after its notice) ends the run.
    bool serve(Action action, qint64 id, int row);
    QString text(const char* section, const char* key, const char* defaultText) const;
    void notice(const QString& text) const;
    void closeLink();

    TerminalLink& m_link;
    TerminalList& m_list;
    TerminalEmployees& m_employees;
    const TemplateFolder& m_templates;
    const TerminalCodePage& m_codePage;
    const LanguageFile* m_language;
    Hooks m_hooks;
};
