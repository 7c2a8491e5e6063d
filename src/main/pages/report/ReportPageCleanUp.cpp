// The report page's "Clear Obsolete Data" group: old clock records and leave entries deleted,
// then the database compacted and the lists opened again.
#include "pages/ReportPage.h"

#include "BusyCursor.h"
#include "Clock.h"
#include "DataModule.h"
#include "DatabaseCompaction.h"
#include "FrmMain.h"
#include "ObsoleteData.h"
#include "pages/AbnormalPage.h"
#include "pages/EmployeePage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

namespace {

const QString kResource = QStringLiteral("Resource");

// Sets a busy flag for the length of a scope.
class BusyFlag
{
public:
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

void ReportPage::buildCleanUpGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Clear Obsolete Data"), m_panel);
    group->setObjectName(QStringLiteral("GB_Clear"));
    group->setGeometry(760, 250, 134, 150);
    m_cDate = new QDateEdit(group);
    m_cDate->setObjectName(QStringLiteral("C_Date"));
    m_cDate->setGeometry(8, 22, 118, 24);
    m_cDate->setCalendarPopup(true);
    m_cDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    m_cbAtt = new QCheckBox(QStringLiteral("Att Record"), group);
    m_cbAtt->setObjectName(QStringLiteral("CB_Att"));
    m_cbAtt->setGeometry(8, 52, 118, 22);
    m_cbAtt->setChecked(true);
    m_cbLeave = new QCheckBox(QStringLiteral("Leave Record"), group);
    m_cbLeave->setObjectName(QStringLiteral("CB_Leave"));
    m_cbLeave->setGeometry(8, 78, 118, 22);
    m_cbLeave->setChecked(true);
    m_clear = new QPushButton(QStringLiteral("Delete"), group);
    m_clear->setObjectName(QStringLiteral("M_Clear"));
    m_clear->setGeometry(8, 110, 118, 28);
    connect(m_clear, &QPushButton::clicked, this, [this] { M_ClearClick(); });
}

void ReportPage::M_ClearClick()
{
    // Nothing else may use the database while it is closed for the compaction.
    if (m_main.FBusy || m_main.FAutoBusy)
        return;
    const bool punches = m_cbAtt->isChecked();
    const bool leave = m_cbLeave->isChecked();
    if (!punches && !leave)
        return;
    const QDate today = m_main.services().clock ? m_main.services().clock->today() : QDate::currentDate();
    const QDate before = m_cDate->date();
    if (!ObsoleteData::dateAccepted(today, before)) {
        m_main.notice(text(kResource, QStringLiteral("ClearData1"),
                           QStringLiteral("To clear the data before only one month, please re-select the ending time.")));
        return;
    }
    if (!m_main.question(text(kResource, QStringLiteral("ClearData2"), QStringLiteral("Are you sure to delete?"))))
        return;

    ObsoleteData::Result cleared;
    CompactionResult compacted;
    {
        const BusyFlag busy(m_main.FBusy);
        const BusyCursor cursor;
        cleared = ObsoleteData::clear(m_main.dm().db(), before, punches, leave);
        // A failed deletion changed nothing: the database is left as it is, uncompacted.
        if (cleared.ok) {
            compacted = CompactDatabaseInPlace(m_main.dm().database());
            reopenListsAfterCompaction();
        }
    }
    if (!cleared.ok) {
        m_main.notice(cleared.error, Prompts::Icon::Stop);
        return;
    }
    // A compaction that did not happen leaves the file as it was; only a database that could
    // not be opened again is told.
    if (!compacted.reopened)
        m_main.notice(text(kResource, QStringLiteral("LinkDBError"), QStringLiteral("Database connection failed.")) + u'\n'
                          + compacted.error,
                      Prompts::Icon::Stop);
    m_main.notice(text(kResource, QStringLiteral("ClearData3"), QStringLiteral("The obsolete data clearing completed.")));
}

void ReportPage::reopenListsAfterCompaction()
{
    if (EmployeePage* employees = m_main.employeePage())
        employees->ResetEmployeeQuery();
    // The punch-records page reopens its lists when it is shown; its rows are read afresh then.
    if (AbnormalPage* abnormal = m_main.abnormalPage())
        abnormal->reopenByPanel();
    OpenReportRecords();
}
