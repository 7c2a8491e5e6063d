#include "HolidayPanel.h"

#include "HolidayModel.h"
#include "PageContext.h"
#include "widgets/Controls.h"

#include <QRegularExpressionValidator>

using namespace Controls;

HolidayPanel::HolidayPanel(PageContext& context, QWidget* panel)
    : QObject(panel), m_ctx(context), m_model(new HolidayModel(this))
{
    label(panel, "L_HolidayNameTitle", "Holiday Name", QRect(10, 10, 90, 22));
    m_name = edit(panel, "H_Name", QString(), 50, QRect(100, 8, 180, 24));
    label(panel, "L_HolidayDateTitle", "Starting Date", QRect(300, 10, 90, 22));
    m_date = dateEdit(panel, "H_Date", QRect(390, 8, 120, 24));
    label(panel, "L_HolidayDaysTitle", "Days", QRect(530, 10, 40, 22));
    m_days = edit(panel, "H_Day", QStringLiteral("1"), 2, QRect(570, 8, 40, 24));
    // Digits only; Backspace and Delete still edit.
    m_days->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_days));
    m_add = button(panel, "H_Add", "Add", QRect(640, 6, 90, 28));
    m_del = button(panel, "H_Del", "Delete", QRect(740, 6, 90, 28));
    m_grid = grid(panel, "DB_Holiday", m_model, m_del, {240, 160}, QRect(5, 44, 894, 400));

    connect(m_date, &QDateEdit::dateChanged, this, &HolidayPanel::dateChanged);
    connect(m_add, &QPushButton::clicked, this, [this] { H_AddClick(); });
    connect(m_del, &QPushButton::clicked, this, [this] { H_DelClick(); });
    // The database was closed and opened again: the list reads what it holds now.
    connect(&context, &PageContext::databaseReopened, this, &HolidayPanel::openHolidays);
}

void HolidayPanel::showDefaults(const QDate& today)
{
    m_date->setDisplayFormat(m_ctx.dateFmt());
    m_date->setDate(today);
    openHolidays();
}

void HolidayPanel::openHolidays()
{
    m_model->setTexts(m_ctx.recordTexts());
    m_model->open(m_ctx.db());
    m_del->setEnabled(false);
}

void HolidayPanel::H_AddClick()
{
    if (m_name->text().isEmpty() || m_days->text().isEmpty())
        return;
    if (!m_model->insertHoliday(m_ctx.db(), m_name->text(), m_date->date(), m_days->text().toInt()))
        m_ctx.notice(m_ctx.texts().resourceText("AddHolidayError", "Record Repeated . Add failed!"));
}

void HolidayPanel::H_DelClick()
{
    if (!m_grid->hasSelectedRows())
        return;
    if (m_ctx.question(m_ctx.texts().resourceText("DelHoliday", "Are you sure to delete the selected holiday?")))
        m_model->deleteRows(m_ctx.db(), m_grid->selectedRowNumbers());
    m_del->setEnabled(m_grid->hasSelectedRows());
}
