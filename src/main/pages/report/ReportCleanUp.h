#pragma once

#include <QObject>

class PageContext;
class QCheckBox;
class QDate;
class QDateEdit;
class QPushButton;
class QWidget;

// The report page's "Clear Obsolete Data" group (GB_Clear): clock records and leave entries
// before the chosen date deleted, then the database compacted; every list showing data then
// reads it afresh (the context's databaseReopened).
class ReportCleanUp : public QObject
{
    Q_OBJECT
public:
    ReportCleanUp(PageContext& context, QWidget* panel);

    // First show: the date 31 days before today.
    void showDefaults(const QDate& today);
    void M_ClearClick();

private:
    PageContext& m_ctx;
    QDateEdit* m_cDate = nullptr;
    QCheckBox* m_cbAtt = nullptr;
    QCheckBox* m_cbLeave = nullptr;
    QPushButton* m_clear = nullptr;
};
