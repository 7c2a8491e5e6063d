// The two terminal dialog buttons of the Time Clock page and the opening of their terminal.
#include "OperationPanel.h"

#include "FrmMain.h"
#include "TerminalCommands.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalOperations.h"
#include "dialogs/FrmNetInfo.h"
#include "dialogs/FrmUnitInfo.h"
#include "pages/ClockPage.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>

// A true result leaves the link open, and the caller must end it with closeDialogLink(). Each
// false path either never opened the link or closes it here, so the caller has nothing to undo.
bool OperationPanel::OpenSelectedTerminal(int kind, NetConfig* config)
{
    if (!m_clock)
        return false;
    const int ticked = m_clock->CountCheckedTerminals();
    if (ticked == 0) {
        m_main.notice(commText("Msg1", "Have not select the terminal!"));
        return false;
    }
    if (ticked > 1) {
        m_main.notice(commText("Msg2", "Please select one terminal!"));
        return false;
    }
    const int row = m_clock->firstCheckedRow();
    m_clock->ListView1->setCurrentRow(row);
    // The row is loaded before the terminal ID is read and the link is opened, since both work on
    // link.CurrentTerminal.
    m_clock->LoadCurrentTerminal(row);
    m_clock->Memo1->clear();
    TerminalLink& link = m_clock->link();
    const std::uint64_t terminalId = std::uint64_t(link.CurrentTerminal.TerminalId);

    if (!link.OpenTerminal()) {
        m_main.notice(commText("NoDevice", "Can not connect to the terminal!"));
        m_list->markOnline(row, false);
        return false;
    }
    // The information dialog needs only an open link; the model and network settings below are
    // read for the network dialog alone.
    if (kind == InformationDialog) {
        m_list->markOnline(row, true);
        return true;
    }

    TerminalEntry e = m_clock->entry(row);
    QString model = e.subItem(TerminalEntry::siModel);
    // The model text starts as the list's own value and is written back before the result is
    // checked, so the row keeps whatever this call left in it, even after a failure.
    const bool modelRead = GetTerminalModelCached(link, model, terminalId);
    e.setSubItem(TerminalEntry::siModel, model);
    m_clock->setEntry(row, e);
    if (!modelRead) {
        closeDialogLink();
        m_list->markOnline(row, false);
        return false;
    }
    // This model keeps its network settings to itself.
    if (link.CurrentTerminal.Model.contains(QLatin1String("VT-D"))) {
        closeDialogLink();
        m_main.notice(commText("Msg3", "The terminal has no such function") + link.CurrentTerminal.Model);
        return false;
    }
    NetConfig scratch;
    // Without a prompts service the read is not tried and counts as failed. A caller that passes
    // no config has the settings read into scratch.
    if (!m_main.services().prompts ||
        !GetNetConfig(link, terminalId, config ? *config : scratch, *m_main.services().prompts, m_main.language())) {
        m_list->markOnline(row, false);
        closeDialogLink();
        return false;
    }
    m_list->markOnline(row, true);
    return true;
}

void OperationPanel::closeDialogLink()
{
    // The page pointer turns null when the page is destroyed, which can happen while a dialog is
    // still open.
    if (!m_clock)
        return;
    m_clock->link().CloseTerminal();
    m_clock->link().CurrentTerminal.Connected = false;
}

void OperationPanel::T_UnitInfoClick()
{
    if (m_main.FBusy || m_main.FAutoBusy || !m_clock)
        return;
    // The link stays open while the dialog is shown; nothing else may use it meanwhile.
    m_main.FBusy = true;
    const auto done = qScopeGuard([this] { m_main.FBusy = false; });
    if (!OpenSelectedTerminal(InformationDialog))
        return;
    // Scope objects end in reverse order: the dialog goes first, then the link closes, and FBusy
    // is released last.
    const auto close = qScopeGuard([this] { closeDialogLink(); });
    FrmUnitInfo dialog(m_main, *m_clock, m_main.window());
    m_clock->execDialog(dialog);
}

void OperationPanel::T_SetlanClick()
{
    if (m_main.FBusy || m_main.FAutoBusy || !m_clock)
        return;
    m_main.FBusy = true;
    const auto done = qScopeGuard([this] { m_main.FBusy = false; });
    NetConfig config;
    if (!OpenSelectedTerminal(NetworkDialog, &config))
        return;
    const auto close = qScopeGuard([this] { closeDialogLink(); });
    // The dialog is built from the settings that the opening step has just read into config.
    FrmNetInfo dialog(m_main, *m_clock, config, m_main.window());
    m_clock->execDialog(dialog);
}
