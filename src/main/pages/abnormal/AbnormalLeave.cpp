// The leave panel of the Abnormal page: leave entries in a window around the chosen dates.
#include "pages/AbnormalPage.h"

#include "AbnormalControls.h"
#include "BusyCursor.h"
#include "DateText.h"
#include "EmployeeChoices.h"
#include "FrmMain.h"
#include "HandTime.h"
#include "LeaveModel.h"

using namespace AbnormalControls;

// m_leaveModel has to exist already, as the grid takes it here. The dates get no starting value in
// this method.
void AbnormalPage::buildLeavePanel(QWidget* panel)
{
    label(panel, "L_BeginTitle", "Starting Time", QRect(10, 10, 90, 22));
    m_leaveBDate = dateEdit(panel, "L_BDate", QRect(100, 8, 120, 24));
    // A free text field of eight characters, enough for HH:mm:ss. Nothing checks it while typing;
    // L_AddClick interprets it.
    m_leaveBTime = edit(panel, "L_BTime", QStringLiteral("08:00:00"), 8, QRect(225, 8, 80, 24));
    label(panel, "L_EndTitle", "Ending Time", QRect(325, 10, 80, 22));
    m_leaveTDate = dateEdit(panel, "L_TDate", QRect(405, 8, 120, 24));
    m_leaveTTime = edit(panel, "L_TTime", QStringLiteral("17:00:00"), 8, QRect(530, 8, 80, 24));
    label(panel, "L_LeaveTypeTitle", "Leave Type", QRect(10, 42, 90, 22));
    // The position in this list is what gets stored as the leave class, from 0 for Business Leave
    // to 6 for Other. Texts may be translated, but reordering the entries would change the meaning
    // of saved records.
    m_leaveType = combo(panel, "L_Type",
                        {QStringLiteral("Business Leave"), QStringLiteral("Leave"), QStringLiteral("Sick Leave"),
                         QStringLiteral("Family Leave"), QStringLiteral("Matrimonial Leave"),
                         QStringLiteral("Maternity Leave"), QStringLiteral("Other")},
                        QRect(100, 40, 150, 24));
    label(panel, "L_WhyTitle", "Reason", QRect(270, 42, 60, 22));
    m_leaveWhy = edit(panel, "L_Why", QString(), 250, QRect(330, 40, 280, 24));
    m_leaveAdd = button(panel, "L_Add", "Add", QRect(640, 38, 90, 28));
    m_leaveDel = button(panel, "L_Del", "Delete", QRect(740, 38, 90, 28));
    m_freeGrid = grid(panel, "DB_Free", m_leaveModel, m_leaveDel, {90, 140, 160, 160, 130}, QRect(5, 76, 894, 368));

    // Either date moves the window of the list, so both reload it.
    connect(m_leaveBDate, &QDateEdit::dateChanged, this, [this] { OpenLeaveRecords(); });
    connect(m_leaveTDate, &QDateEdit::dateChanged, this, [this] { OpenLeaveRecords(); });
    connect(m_leaveAdd, &QPushButton::clicked, this, [this] { L_AddClick(); });
    connect(m_leaveDel, &QPushButton::clicked, this, [this] { L_DelClick(); });
}

void AbnormalPage::OpenLeaveRecords()
{
    if (!m_main.isPageShown(FrmMain::AbnormalPageIndex))
        return;
    refreshTexts();
    m_leaveModel->open(m_main.db(), m_leaveBDate->date(), m_leaveTDate->date(), currentFilter());
    m_leaveDel->setEnabled(false);
}

void AbnormalPage::L_AddClick()
{
    const QDate beginDate = m_leaveBDate->date();
    const QDate endDate = m_leaveTDate->date();
    // A time text that is no time of day means the start of that day.
    const QTime beginTime = HandTime::orMidnight(m_leaveBTime->text());
    const QTime endTime = HandTime::orMidnight(m_leaveTTime->text());
    if (beginDate > endDate || (beginDate == endDate && !(beginTime < endTime)))
        return;
    const QDateTime begin = DateText::wallClock(beginDate, beginTime);
    const QDateTime end = DateText::wallClock(endDate, endTime);
    const int leaveClass = std::max(0, m_leaveType->currentIndex());
    const QString why = m_leaveWhy->text();
    QSqlDatabase db = m_main.db();
    if (m_user->currentIndex() > 0) {
        m_leaveModel->insertLeave(db, EmployeeChoices::entryUserId(m_user->currentText()), begin, end, leaveClass, why);
        return;
    }
    if (!confirmAllEmployees())
        return;
    const BusyCursor busy;
    m_leaveModel->insertLeaves(db, listedEmployees(), begin, end, leaveClass, why);
}

void AbnormalPage::L_DelClick()
{
    if (!m_freeGrid->hasSelectedRows())
        return;
    if (m_main.question(resourceText("DelLeaveRecord", "Are you sure to delete the selected records?")))
        m_leaveModel->deleteRows(m_main.db(), m_freeGrid->selectedRowNumbers());
    m_leaveDel->setEnabled(m_freeGrid->hasSelectedRows());
}
