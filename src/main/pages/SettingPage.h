#pragma once

#include <QObject>

class PageContext;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
struct RulesPage;

// The rules page (page 5): working days, duty periods, tolerances, overtime and missing-punch
// rules, and the working-day length. The page is a thin shell over the rules logic.
class SettingPage : public QObject
{
    Q_OBJECT
public:
    SettingPage(PageContext& context, QWidget* panel);

    // The navigation button selected this page (nothing to refresh: the controls keep what the
    // user left in them).
    void pageSelected();

    // Reads the rules row into SysParams (an empty table gets the default row first).
    bool LoadAttendanceRules();
    // Shows SysParams in the controls (once, at the main window's first show).
    void fillFromRules();

public Q_SLOTS:
    void P_SaveClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RulesPage readPage() const;
    void writePage(const RulesPage& page);

    PageContext& m_ctx;
    QWidget* m_panel;
    QCheckBox* m_days[7] = {};
    QLineEdit* m_timeFields[4] = {};
};
