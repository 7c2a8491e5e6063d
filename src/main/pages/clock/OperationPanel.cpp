#include "OperationPanel.h"

#include "ClockInPopup.h"
#include "ConnectionButton.h"
#include "OperationButtons.h"
#include "TerminalDialogs.h"
#include "TerminalRun.h"
#include "TerminalServer.h"
#include "TimedDownload.h"
#include "pages/ClockPage.h"

#include <QGroupBox>

OperationPanel::OperationPanel(PageContext& context, ClockPage& page, QTimer* timer2, QToolButton* testButton)
    : QObject(page.GB_Communication), m_popup(std::make_unique<ClockInPopup>(context)),
      m_run(std::make_unique<TerminalRun>(context, page, *m_popup))
{
    m_buttons = new OperationButtons(context, page, *m_run);
    m_dialogs = new TerminalDialogs(context, page);
    m_timed = new TimedDownload(context, page, *m_run, timer2);
    m_connection = new ConnectionButton(context, testButton);
    m_server = new TerminalServer(context, this);
}

OperationPanel::~OperationPanel() = default;
