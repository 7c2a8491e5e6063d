#include "TerminalDialogs.h"

#include "FrmNetInfo.h"
#include "FrmUnitInfo.h"
#include "OperationButtons.h"
#include "PageContext.h"
#include "TerminalCommands.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalListModel.h"
#include "TerminalOperations.h"
#include "Terminals.h"
#include "pages/ClockPage.h"

#include <QGroupBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

TerminalDialogs::TerminalDialogs(PageContext& context, ClockPage& page)
    : QObject(page.GB_Communication), m_ctx(context), m_page(page)
{
    // The last row of the communication group.
    T_UnitInfo = new QPushButton(QStringLiteral("Terminal Information"), page.GB_Communication);
    T_UnitInfo->setObjectName(QStringLiteral("T_UnitInfo"));
    T_UnitInfo->setGeometry(OperationButtons::place(6));
    T_Setlan = new QPushButton(QStringLiteral("IP Configuration"), page.GB_Communication);
    T_Setlan->setObjectName(QStringLiteral("T_Setlan"));
    T_Setlan->setGeometry(OperationButtons::place(7));
    connect(T_UnitInfo, &QPushButton::clicked, this, &TerminalDialogs::T_UnitInfoClick);
    connect(T_Setlan, &QPushButton::clicked, this, &TerminalDialogs::T_SetlanClick);
}

bool TerminalDialogs::OpenSelectedTerminal(int kind, NetConfig* config)
{
    TerminalEntryList& list = m_ctx.terminals().list();
    const int ticked = list.CountCheckedTerminals();
    if (ticked == 0) {
        m_ctx.notice(m_ctx.texts().commText("Msg1", "Have not select the terminal!"));
        return false;
    }
    if (ticked > 1) {
        m_ctx.notice(m_ctx.texts().commText("Msg2", "Please select one terminal!"));
        return false;
    }
    const int row = list.firstCheckedRow();
    m_page.ListView1->setCurrentIndex(m_ctx.terminals().listModel().index(row));
    m_ctx.terminals().LoadCurrentTerminal(row);
    m_page.Memo1->clear();
    TerminalLink& link = m_ctx.terminals().link();
    const std::uint64_t terminalId = std::uint64_t(link.CurrentTerminal.TerminalId);

    if (!link.OpenTerminal()) {
        m_ctx.notice(m_ctx.texts().commText("NoDevice", "Can not connect to the terminal!"));
        list.markOnline(row, false);
        return false;
    }
    if (kind == InformationDialog) {
        list.markOnline(row, true);
        return true;
    }

    const bool modelRead = m_ctx.terminals().GetTerminalModelCached(row, terminalId);
    if (!modelRead) {
        closeDialogLink();
        list.markOnline(row, false);
        return false;
    }
    // This model keeps its network settings to itself.
    if (link.CurrentTerminal.Model.contains(QLatin1String("VT-D"))) {
        closeDialogLink();
        m_ctx.notice(m_ctx.texts().commText("Msg3", "The terminal has no such function") + link.CurrentTerminal.Model);
        return false;
    }
    NetConfig scratch;
    if (!m_ctx.prompts() ||
        !GetNetConfig(link, terminalId, config ? *config : scratch, *m_ctx.prompts(), m_ctx.texts().file())) {
        list.markOnline(row, false);
        closeDialogLink();
        return false;
    }
    list.markOnline(row, true);
    return true;
}

void TerminalDialogs::closeDialogLink()
{
    TerminalLink& link = m_ctx.terminals().link();
    link.CloseTerminal();
    link.CurrentTerminal.Connected = false;
}

void TerminalDialogs::T_UnitInfoClick()
{
    // The link stays open while the dialog is shown; nothing else may use it meanwhile.
    const auto busy = m_ctx.busy().tryTake();
    if (!busy)
        return;
    if (!OpenSelectedTerminal(InformationDialog))
        return;
    const auto close = qScopeGuard([this] { closeDialogLink(); });
    FrmUnitInfo dialog(m_ctx, m_page, m_page.ListView1->window());
    m_page.execDialog(dialog);
}

void TerminalDialogs::T_SetlanClick()
{
    const auto busy = m_ctx.busy().tryTake();
    if (!busy)
        return;
    NetConfig config;
    if (!OpenSelectedTerminal(NetworkDialog, &config))
        return;
    const auto close = qScopeGuard([this] { closeDialogLink(); });
    FrmNetInfo dialog(m_ctx, m_page, config, m_page.ListView1->window());
    m_page.execDialog(dialog);
}
