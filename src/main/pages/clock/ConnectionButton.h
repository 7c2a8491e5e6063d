#pragma once

#include <QObject>

class PageContext;
class QToolButton;

// The connection button S_Test of the navigation bar: its caption and image sum up how many
// terminals of the list are online; a click tests every terminal (setting its clock) and shows
// the Time Clock page; the mouse over it sums the list up again.
class ConnectionButton : public QObject
{
    Q_OBJECT
public:
    ConnectionButton(PageContext& context, QToolButton* button);

    // Tests every terminal and shows the summary; nothing while either busy flag is set.
    void TestAllTerminals();
    void showConnectionSummary(int online);

public Q_SLOTS:
    void S_TestClick();
    void S_TestMouseEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageContext& m_ctx;
    QToolButton* m_button;
};
