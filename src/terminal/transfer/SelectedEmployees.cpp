#include "SelectedEmployees.h"

#include "LanguageFile.h"
#include "SafeFormat.h"
#include "TemplateTransfer.h"
#include "TerminalEmployees.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalOperations.h"
#include "TerminalUserRecord.h"
#include "TransferCommands.h"
#include "TransferContext.h"

#include <QScopeGuard>

bool UploadCurrentEmployee(TerminalLink& link, const TerminalEmployee& employee, const TemplateFolder& templates,
                           const TerminalCodePage& codePage)
{
    const QByteArray record =
        TerminalUserRecord::build(UserFieldsOf(employee), link.CurrentTerminal.WideNames, codePage);
    if (record.isEmpty())
        return false;
    const std::uint64_t terminalId = std::uint64_t(link.CurrentTerminal.TerminalId);
    const auto id = std::uint64_t(employee.userid);
    return UploadOneUser(link, terminalId, record) && UploadTemplate(link, templates, id, 1, terminalId) &&
           UploadTemplate(link, templates, id, 2, terminalId);
}

SelectedEmployees::SelectedEmployees(TerminalLink& link, TerminalList& list, TerminalEmployees& employees,
                                     const TemplateFolder& templates, const TerminalCodePage& codePage,
                                     const LanguageFile* language, Hooks hooks)
    : m_link(link), m_list(list), m_employees(employees), m_templates(templates), m_codePage(codePage),
      m_language(language), m_hooks(std::move(hooks))
{
}

QString SelectedEmployees::text(const char* section, const char* key, const char* defaultText) const
{
    const QString fallback = QString::fromUtf8(defaultText);
    return m_language ? m_language->text(QLatin1String(section), QLatin1String(key), fallback) : fallback;
}

void SelectedEmployees::notice(const QString& text) const
{
    if (m_hooks.notice)
        m_hooks.notice(text);
}

bool SelectedEmployees::run(Action action, const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return false;
    if (m_list.countChecked() == 0) {
        notice(text("CommResource", "Msg1", "Have not select the terminal!"));
        return false;
    }
    if (m_hooks.question &&
        !m_hooks.question(SafeFormat(
            text("CommResource", "Msg0", "This operation will deal with the selected machine:%sAre you sure to continue?"),
            {m_list.checkedCaptions()})))
        return false;

    bool complete = true;
    {
        if (m_hooks.busy)
            m_hooks.busy(true);
        const auto idle = qScopeGuard([this] {
            if (m_hooks.busy)
                m_hooks.busy(false);
        });
        for (const qint64 id : ids) {
            if (m_hooks.pump)
                m_hooks.pump();
            for (int row = 0; complete && row < m_list.entryCount(); ++row)
                if (m_list.entry(row).checked)
                    complete = serve(action, id, row);
            if (!complete)
                break;
        }
    }
    if (complete)
        notice(action == Action::Upload
                   ? text("Resource", "UploadUserOK", "Upload the selected employee to the terminal to complete!")
                   : text("Resource", "DelUserOK", "Delete the selected employee from the terminal to complete!"));
    return complete;
}

bool SelectedEmployees::serve(Action action, qint64 id, int row)
{
    TerminalEntry entry = m_list.entry(row);
    LoadCurrentTerminal(entry, m_link.CurrentTerminal);
    if (!m_link.OpenTerminal()) {
        notice(entry.caption + QLatin1Char(' ') + text("CommResource", "NoDevice", "Can not connect to the device!"));
        return false;
    }
    const std::uint64_t terminalId = std::uint64_t(m_link.CurrentTerminal.TerminalId);
    bool ok = false;
    if (action == Action::Upload) {
        QString firmware = entry.subItem(TerminalEntry::siFirmware);
        const bool answered = GetFirmwareVersionCached(m_link, firmware, terminalId);
        entry = m_list.entry(row);
        entry.setSubItem(TerminalEntry::siFirmware, firmware);
        m_list.setEntry(row, entry);
        if (!answered) {
            notice(entry.caption + QLatin1Char(' ') +
                   text("CommResource", "Msg5", "Failed to Receive the Terminal Information."));
            closeLink();
            return false;
        }
        const std::optional<TerminalEmployee> employee = m_employees.find(id);
        ok = employee && UploadCurrentEmployee(m_link, *employee, m_templates, m_codePage);
    } else {
        // The ID travels in 5 bytes: one out of range would name another user.
        ok = TerminalUserRecord::fitsEmployeeId(id) && DeleteTerminalUser(m_link, terminalId, id);
    }
    closeLink();
    if (!ok)
        notice(SafeFormat(action == Action::Upload ? text("Resource", "UploadUserErr", "Upload employee %d failed!")
                                                   : text("Resource", "DelUserErr", "Delete employee %d failed!"),
                          {QString::number(id)}));
    return ok;
}

void SelectedEmployees::closeLink()
{
    m_link.CloseTerminal();
    m_link.CurrentTerminal.Connected = false;
}
