#pragma once

#include <QObject>
#include <QString>

#include <array>

class FrmMain;
class QLabel;
class QToolButton;
class QWidget;

// The Home page of the main window: the welcome line, the digit clock and the shortcut buttons,
// with the window's bottom line (employee count, today's attendance, help and update links).
// It also owns the employee limit and the help topics.
class HomePage : public QObject
{
    Q_OBJECT
public:
    // The most employees the program accepts (this many is still accepted).
    static constexpr int MaxEmployees = 5000;

    HomePage(FrmMain& main, QWidget* panel);

    // The navigation button selected this page.
    void pageSelected();

    // Welcome line and clock; every second while the program runs.
    void UpdateWelcomeBanner();
    // Shows the employee count; above the limit says so once and disables the Time Clock,
    // Abnormal and Report navigation buttons for the rest of the run. False when the count
    // could not be read (nothing changes then).
    bool CheckEmployeeLimit();
    // Shows how many employees clocked today. False when the count could not be read.
    bool CountPassedToday();

    // Help: the folder of HTML pages beside the program for the current language, and the
    // page of one help context (the page number).
    QString helpFolder() const;
    static QString helpTopic(int context);
    void ShowHelpTopic(const QString& topic);
    // The help handler of F1; every request counts as handled.
    bool HandleHelpCommand(int command, int data);

    void L_HelpClick();
    void L_NewClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();
    QLabel* mainLabel(const char* name) const;

    FrmMain& m_main;
    QWidget* m_panel;
    std::array<QLabel*, 7> m_time{};
    QLabel* m_help = nullptr;
    QLabel* m_new = nullptr;
};
