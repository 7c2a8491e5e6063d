#include "ConnectionButton.h"

#include "Clock.h"
#include "ConnectionTest.h"
#include "NavIcons.h"
#include "Navigation.h"
#include "PageContext.h"
#include "TerminalList.h"
#include "Terminals.h"
#include "widgets/WindowDisabled.h"

#include <QCoreApplication>
#include <QEvent>
#include <QToolButton>

ConnectionButton::ConnectionButton(PageContext& context, QToolButton* button)
    : QObject(button), m_ctx(context), m_button(button)
{
    connect(m_button, &QToolButton::clicked, this, &ConnectionButton::S_TestClick);
    m_button->installEventFilter(this);
}

void ConnectionButton::TestAllTerminals()
{
    // Terminal work of its own: no operation may start inside it.
    const auto busy = m_ctx.busy().tryTake();
    if (!busy)
        return;
    const Clock& clock = m_ctx.clock();
    const int online = ::TestAllTerminals(m_ctx.terminals().link(), m_ctx.terminals().list(),
                                          [&clock] { return clock.now(); }, [] { QCoreApplication::processEvents(); });
    showConnectionSummary(online);
}

void ConnectionButton::showConnectionSummary(int online)
{
    const AppTexts& texts = m_ctx.texts();
    const QString section = QStringLiteral("FrmMain");
    const ConnectionSummary s =
        SummarizeConnections(online, m_ctx.terminals().list().entryCount(),
                             texts.text(section, QStringLiteral("S_Test.Caption1"), QStringLiteral("Connected")),
                             texts.text(section, QStringLiteral("S_Test.Caption2"), QStringLiteral("Not Connected")),
                             texts.text(section, QStringLiteral("S_Test.Caption3"), QStringLiteral("No Device")));
    m_button->setText(s.caption);
    m_button->setIcon(NavIcons::image(s.image));
    m_button->setProperty("ImageIndex", s.image);
}

void ConnectionButton::S_TestClick()
{
    const WindowDisabled disabled(m_button->window());
    TestAllTerminals();
    m_ctx.navigation().selectPage(Navigation::Clock);
}

void ConnectionButton::S_TestMouseEnter()
{
    showConnectionSummary(CountOnlineEntries(m_ctx.terminals().list()));
}

bool ConnectionButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && event->type() == QEvent::Enter)
        S_TestMouseEnter();
    return QObject::eventFilter(watched, event);
}
