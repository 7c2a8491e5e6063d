#include "LeavePanel.h"

#include "BusyCursor.h"
#include "DateText.h"
#include "EmployeeChoice.h"
#include "HandTime.h"
#include "LeaveModel.h"
#include "LeaveTypeList.h"
#include "Navigation.h"
#include "PageContext.h"
#include "widgets/Controls.h"

using namespace Controls;

LeavePanel::LeavePanel(PageContext& context, EmployeeChoice& choice, QWidget* panel)
    : QObject(panel), m_ctx(context), m_choice(choice), m_model(new LeaveModel(this))
{
    label(panel, "L_BeginTitle", "Starting Time", QRect(10, 10, 90, 22));
    m_bDate = dateEdit(panel, "L_BDate", QRect(100, 8, 120, 24));
    m_bTime = edit(panel, "L_BTime", QStringLiteral("08:00:00"), 8, QRect(225, 8, 80, 24));
    label(panel, "L_EndTitle", "Ending Time", QRect(325, 10, 80, 22));
    m_tDate = dateEdit(panel, "L_TDate", QRect(405, 8, 120, 24));
    m_tTime = edit(panel, "L_TTime", QStringLiteral("17:00:00"), 8, QRect(530, 8, 80, 24));
    label(panel, "L_LeaveTypeTitle", "Leave Type", QRect(10, 42, 90, 22));
    // The leave types every page names; the language gives them.
    m_type = combo(panel, "L_Type", {}, QRect(100, 40, 150, 24));
    m_type->setProperty("chronexDataItems", true);
    m_type->setModel(&m_ctx.leaveTypes());
    label(panel, "L_WhyTitle", "Reason", QRect(270, 42, 60, 22));
    m_why = edit(panel, "L_Why", QString(), 250, QRect(330, 40, 280, 24));
    m_add = button(panel, "L_Add", "Add", QRect(640, 38, 90, 28));
    m_del = button(panel, "L_Del", "Delete", QRect(740, 38, 90, 28));
    m_grid = grid(panel, "DB_Free", m_model, m_del, {90, 140, 160, 160, 130}, QRect(5, 76, 894, 368));

    connect(m_bDate, &QDateEdit::dateChanged, this, [this] { OpenLeaveRecords(); });
    connect(m_tDate, &QDateEdit::dateChanged, this, [this] { OpenLeaveRecords(); });
    connect(m_add, &QPushButton::clicked, this, [this] { L_AddClick(); });
    connect(m_del, &QPushButton::clicked, this, [this] { L_DelClick(); });
    // The database was closed and opened again: the list reads what it holds now, whatever page
    // is shown.
    connect(&context, &PageContext::databaseReopened, this, &LeavePanel::readLeaveRecords);
}

void LeavePanel::showDefaults(const QDate& today)
{
    for (QDateEdit* d : {m_bDate, m_tDate})
        d->setDisplayFormat(m_ctx.dateFmt());
    m_bDate->setDate(today);
    m_tDate->setDate(today);
    m_type->setCurrentIndex(0);
}

void LeavePanel::OpenLeaveRecords()
{
    if (!m_ctx.navigation().isShown(Navigation::Abnormal))
        return;
    readLeaveRecords();
}

void LeavePanel::readLeaveRecords()
{
    m_model->setTexts(m_ctx.recordTexts());
    m_model->open(m_ctx.db(), m_bDate->date(), m_tDate->date(), m_choice.filter());
    m_del->setEnabled(false);
}

void LeavePanel::L_AddClick()
{
    const QDate beginDate = m_bDate->date();
    const QDate endDate = m_tDate->date();
    // A time text that is no time of day means the start of that day.
    const QTime beginTime = HandTime::orMidnight(m_bTime->text());
    const QTime endTime = HandTime::orMidnight(m_tTime->text());
    if (beginDate > endDate || (beginDate == endDate && !(beginTime < endTime)))
        return;
    const QDateTime begin = DateText::wallClock(beginDate, beginTime);
    const QDateTime end = DateText::wallClock(endDate, endTime);
    const int leaveClass = std::max(0, m_type->currentIndex());
    const QString why = m_why->text();
    QSqlDatabase db = m_ctx.db();
    if (const std::optional<int> userId = m_choice.chosenEmployee()) {
        m_model->insertLeave(db, *userId, begin, end, leaveClass, why);
        return;
    }
    if (!m_choice.confirmAllEmployees())
        return;
    const BusyCursor busy;
    m_model->insertLeaves(db, m_choice.listedEmployees(), begin, end, leaveClass, why);
}

void LeavePanel::L_DelClick()
{
    if (!m_grid->hasSelectedRows())
        return;
    if (m_ctx.question(m_ctx.texts().resourceText("DelLeaveRecord", "Are you sure to delete the selected records?")))
        m_model->deleteRows(m_ctx.db(), m_grid->selectedRowNumbers());
    m_del->setEnabled(m_grid->hasSelectedRows());
}
