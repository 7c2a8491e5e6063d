#include "ReportCleanUp.h"

#include "BusyCursor.h"
#include "Clock.h"
#include "Database.h"
#include "DatabaseCompaction.h"
#include "ObsoleteData.h"
#include "PageContext.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

ReportCleanUp::ReportCleanUp(PageContext& context, QWidget* panel) : QObject(panel), m_ctx(context)
{
    auto* group = new QGroupBox(QStringLiteral("Clear Obsolete Data"), panel);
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
    connect(m_clear, &QPushButton::clicked, this, &ReportCleanUp::M_ClearClick);
}

void ReportCleanUp::showDefaults(const QDate& today)
{
    m_cDate->setDate(ObsoleteData::defaultDate(today));
}

void ReportCleanUp::M_ClearClick()
{
    // Nothing else may use the database while it is closed for the compaction.
    if (m_ctx.busy().any())
        return;
    const bool punches = m_cbAtt->isChecked();
    const bool leave = m_cbLeave->isChecked();
    if (!punches && !leave)
        return;
    const AppTexts& texts = m_ctx.texts();
    const QDate today = m_ctx.clock().today();
    const QDate before = m_cDate->date();
    if (!ObsoleteData::dateAccepted(today, before)) {
        m_ctx.notice(texts.resourceText("ClearData1", "To clear the data before only one month, please re-select the ending time."));
        return;
    }
    if (!m_ctx.question(texts.resourceText("ClearData2", "Are you sure to delete?")))
        return;

    ObsoleteData::Result cleared;
    CompactionResult compacted;
    {
        const auto busy = m_ctx.busy().tryTake();
        if (!busy)
            return;
        const BusyCursor cursor;
        cleared = ObsoleteData::clear(m_ctx.db(), before, punches, leave);
        // A failed deletion changed nothing: the database is left as it is, uncompacted.
        if (cleared.ok) {
            compacted = CompactDatabaseInPlace(m_ctx.database());
            Q_EMIT m_ctx.databaseReopened();
        }
    }
    if (!cleared.ok) {
        m_ctx.notice(cleared.error, Prompts::Icon::Stop);
        return;
    }
    // A compaction that did not happen leaves the file as it was; only a database that could
    // not be opened again is told.
    if (!compacted.reopened)
        m_ctx.notice(texts.resourceText("LinkDBError", "Database connection failed.") + u'\n' + compacted.error,
                     Prompts::Icon::Stop);
    m_ctx.notice(texts.resourceText("ClearData3", "The obsolete data clearing completed."));
}
