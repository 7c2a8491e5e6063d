// The punch-records panel of the Abnormal page: one day's clock records, punches entered by
// hand, and their deletion.
#include "pages/AbnormalPage.h"

#include "AbnormalControls.h"
#include "BusyCursor.h"
#include "DateText.h"
#include "DayPunchModel.h"
#include "EmployeeChoices.h"
#include "FrmMain.h"
#include "HandTime.h"

#include <QTimeEdit>

using namespace AbnormalControls;

// Needs m_dayModel to exist, and builds the Delete button before the grid that controls it.
void AbnormalPage::buildRecordsPanel(QWidget* panel)
{
    label(panel, "L_TypeTitle", "Status", QRect(10, 10, 50, 22));
    m_type = combo(panel, "M_Type", {QStringLiteral("On duty"), QStringLiteral("Off duty")}, QRect(60, 8, 110, 24));
    label(panel, "L_DateTitle", "Date", QRect(190, 10, 40, 22));
    m_date = dateEdit(panel, "M_Date", QRect(230, 8, 120, 24));
    label(panel, "L_TimeTitle", "Time", QRect(370, 10, 40, 22));
    // A time edit holds a valid time whatever the user types, so M_AddClick uses its value without
    // the parsing that the leave panel's text fields need.
    m_time = new QTimeEdit(QTime(9, 0, 0), panel);
    m_time->setObjectName(QStringLiteral("M_Time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_time->setGeometry(410, 8, 100, 24);
    m_add = button(panel, "M_Add", "Add", QRect(540, 6, 90, 28));
    m_del = button(panel, "M_Del", "Delete", QRect(640, 6, 90, 28));
    m_recordGrid = grid(panel, "DB_Record", m_dayModel, m_del, {90, 160, 160, 170}, QRect(5, 44, 894, 400));

    // activated fires for a choice by the user, not when code sets the index, so a programmatic
    // change does not overwrite the time in the field.
    connect(m_type, &QComboBox::activated, this, [this] { M_TypeChange(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { M_DateChange(); });
    connect(m_add, &QPushButton::clicked, this, [this] { M_AddClick(); });
    connect(m_del, &QPushButton::clicked, this, [this] { M_DelClick(); });
}

// Taken from the first duty period; the second one plays no part in the suggested time.
QString AbnormalPage::ruleOnDutyTime() const
{
    return m_main.SysParams.Intime1;
}

QString AbnormalPage::ruleOffDutyTime() const
{
    return m_main.SysParams.OutTime1;
}

void AbnormalPage::OpenDayRecords()
{
    if (!m_main.isPageShown(FrmMain::AbnormalPageIndex))
        return;
    refreshTexts();
    m_dayModel->open(m_main.db(), m_date->date(), currentFilter());
    m_del->setEnabled(false);
}

void AbnormalPage::M_DateChange()
{
    OpenDayRecords();
}

// Suggests the duty time from the rules for the chosen status and overwrites whatever time was
// entered.
void AbnormalPage::M_TypeChange()
{
    switch (m_type->currentIndex()) {
    case 0: {
        const QTime t = HandTime::parse(ruleOnDutyTime());
        // A rule text that is no time falls back to 09:00: "08:30" gives 08:30, while an empty
        // rule gives 09:00. The off-duty case does the same with 17:00.
        m_time->setTime(t.isValid() ? t : QTime(9, 0, 0));
        break;
    }
    case 1: {
        const QTime t = HandTime::parse(ruleOffDutyTime());
        m_time->setTime(t.isValid() ? t : QTime(17, 0, 0));
        break;
    }
    // No current entry (index -1) leaves the time as it is.
    default:
        break;
    }
}

void AbnormalPage::M_AddClick()
{
    const QDateTime checkTime = DateText::wallClock(m_date->date(), m_time->time());
    const QString checkType = m_type->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0");
    QSqlDatabase db = m_main.db();
    if (m_user->currentIndex() > 0) {
        m_dayModel->insertPunch(db, EmployeeChoices::entryUserId(m_user->currentText()), checkTime, checkType);
        return;
    }
    if (!confirmAllEmployees())
        return;
    const BusyCursor busy;
    // An employee who already has a punch at that very time is skipped without a word.
    m_dayModel->insertPunches(db, listedEmployees(), checkTime, checkType);
}

void AbnormalPage::M_DelClick()
{
    if (!m_recordGrid->hasSelectedRows())
        return;
    if (m_main.question(resourceText("DelRecord", "Are you sure to delete the selected records?")))
        m_dayModel->deleteRows(m_main.db(), m_recordGrid->selectedRowNumbers());
    m_del->setEnabled(m_recordGrid->hasSelectedRows());
}
