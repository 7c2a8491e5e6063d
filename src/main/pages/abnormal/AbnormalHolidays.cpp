// The holidays panel of the Abnormal page: the list of public holidays.
#include "pages/AbnormalPage.h"

#include "AbnormalControls.h"
#include "FrmMain.h"
#include "HolidayModel.h"

#include <QRegularExpressionValidator>

using namespace AbnormalControls;

// m_holidayModel must exist before this runs, because the grid is attached to it here.
void AbnormalPage::buildHolidayPanel(QWidget* panel)
{
    label(panel, "L_HolidayNameTitle", "Holiday Name", QRect(10, 10, 90, 22));
    m_holidayName = edit(panel, "H_Name", QString(), 50, QRect(100, 8, 180, 24));
    label(panel, "L_HolidayDateTitle", "Starting Date", QRect(300, 10, 90, 22));
    m_holidayDate = dateEdit(panel, "H_Date", QRect(390, 8, 120, 24));
    label(panel, "L_HolidayDaysTitle", "Days", QRect(530, 10, 40, 22));
    // Two characters at most, so together with the digit validator the number lies between 0 and
    // 99 and toInt in H_AddClick cannot overflow.
    m_holidayDays = edit(panel, "H_Day", QStringLiteral("1"), 2, QRect(570, 8, 40, 24));
    // Digits only; Backspace and Delete still edit.
    m_holidayDays->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_holidayDays));
    m_holidayAdd = button(panel, "H_Add", "Add", QRect(640, 6, 90, 28));
    m_holidayDel = button(panel, "H_Del", "Delete", QRect(740, 6, 90, 28));
    // Built after the Delete button, since grid() disables that button and connects it to the
    // selection.
    m_holidayGrid = grid(panel, "DB_Holiday", m_holidayModel, m_holidayDel, {240, 160}, QRect(5, 44, 894, 400));

    // The day's records list shares the date handler; it stays hidden behind this panel.
    connect(m_holidayDate, &QDateEdit::dateChanged, this, [this] { M_DateChange(); });
    connect(m_holidayAdd, &QPushButton::clicked, this, [this] { H_AddClick(); });
    connect(m_holidayDel, &QPushButton::clicked, this, [this] { H_DelClick(); });
}

void AbnormalPage::OpenHolidays()
{
    refreshTexts();
    m_holidayModel->open(m_main.db());
    m_holidayDel->setEnabled(false);
}

void AbnormalPage::H_AddClick()
{
    if (m_holidayName->text().isEmpty() || m_holidayDays->text().isEmpty())
        return;
    if (!m_holidayModel->insertHoliday(m_main.db(), m_holidayName->text(), m_holidayDate->date(),
                                       m_holidayDays->text().toInt()))
        m_main.notice(resourceText("AddHolidayError", "Record Repeated . Add failed!"));
}

void AbnormalPage::H_DelClick()
{
    if (!m_holidayGrid->hasSelectedRows())
        return;
    if (m_main.question(resourceText("DelHoliday", "Are you sure to delete the selected holiday?")))
        m_holidayModel->deleteRows(m_main.db(), m_holidayGrid->selectedRowNumbers());
    m_holidayDel->setEnabled(m_holidayGrid->hasSelectedRows());
}
