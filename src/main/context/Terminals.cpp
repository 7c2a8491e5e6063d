#include "Terminals.h"

#include "CommLog.h"
#include "SgIoDevice.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalListModel.h"
#include "TerminalOperations.h"

#include <QCoreApplication>

Terminals::Terminals(const QString& appDir, const Clock& clock)
    : m_drives(std::make_unique<SgIoDriveProvider>()), m_log(std::make_unique<CommLog>(appDir, clock)),
      m_list(std::make_unique<TerminalEntryList>()), m_listModel(std::make_unique<TerminalListModel>(*m_list))
{
    setPeerServer(nullptr);
}

Terminals::~Terminals() = default;

void Terminals::setPeerServer(PeerServer* server)
{
    m_server = server;
    TerminalLinkSettings settings;
    TMachineInfo current;
    if (m_link) {
        settings = m_link->settings();
        current = m_link->CurrentTerminal;
    }
    m_link = std::make_unique<TerminalLink>(*m_log, m_drives.get(), m_server, settings);
    m_link->CurrentTerminal = current;
    // The window keeps painting while an exchange waits.
    m_link->setPump([] { QCoreApplication::processEvents(); });
}

void Terminals::LoadCurrentTerminal(int row)
{
    ::LoadCurrentTerminal(m_list->entry(row), m_link->CurrentTerminal);
}

bool Terminals::GetFirmwareVersionCached(int row, std::uint64_t terminalId)
{
    QString firmware = m_list->entry(row).subItem(TerminalEntry::siFirmware);
    if (!::GetFirmwareVersionCached(*m_link, firmware, terminalId))
        return false;
    m_list->setSubItem(row, TerminalEntry::siFirmware, firmware);
    return true;
}

bool Terminals::GetTerminalModelCached(int row, std::uint64_t terminalId)
{
    QString model = m_list->entry(row).subItem(TerminalEntry::siModel);
    if (!::GetTerminalModelCached(*m_link, model, terminalId))
        return false;
    m_list->setSubItem(row, TerminalEntry::siModel, model);
    return true;
}
