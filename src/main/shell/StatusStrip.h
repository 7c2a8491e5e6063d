#pragma once

#include <QObject>

class AppTexts;
class QLabel;
class QWidget;
class StatusLine;

// The main window's own labels around the pages: the welcome line at the top right and the
// bottom line with the help and update links, the employee count (L_Total with its icon
// Image14) and today's count (L_Passed with Image15). They show what the status line holds;
// the links report their clicks.
class StatusStrip : public QObject
{
    Q_OBJECT
public:
    StatusStrip(QWidget* window, StatusLine& status);

    // The two icons' hints from the language (the language applier reads no image hints).
    void showIconHints(const AppTexts& texts);

    QLabel* welcomeLabel() const { return m_welcome; }
    QLabel* versionLabel() const { return m_version; }

Q_SIGNALS:
    void helpClicked();
    void newVersionClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_welcome = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_help = nullptr;
    QLabel* m_new = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_passed = nullptr;
    QLabel* m_totalIcon = nullptr;
    QLabel* m_passedIcon = nullptr;
};
