#pragma once

#include <QObject>

class ClockPage;
class PageContext;
class QPushButton;
struct NetConfig;

// The two terminal dialog buttons of the Time Clock page, the information dialog and the
// network dialog, and the opening of their one ticked terminal. The link stays open while a
// dialog is shown; FBusy keeps everything else off it meanwhile.
class TerminalDialogs : public QObject
{
    Q_OBJECT
public:
    TerminalDialogs(PageContext& context, ClockPage& page);

    // Opens the one ticked terminal for a dialog: kind 1 the network dialog (its settings read
    // into `config`), kind 2 the information dialog. True when the link is open and ready.
    enum DialogKind { NetworkDialog = 1, InformationDialog = 2 };
    bool OpenSelectedTerminal(int kind, NetConfig* config = nullptr);

    QPushButton* T_UnitInfo = nullptr;
    QPushButton* T_Setlan = nullptr;

public Q_SLOTS:
    void T_UnitInfoClick();
    void T_SetlanClick();

private:
    void closeDialogLink();

    PageContext& m_ctx;
    ClockPage& m_page;
};
