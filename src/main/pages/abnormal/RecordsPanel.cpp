#include "RecordsPanel.h"

#include "BusyCursor.h"
#include "DateText.h"
#include "DayPunchModel.h"
#include "EmployeeChoice.h"
#include "HandTime.h"
#include "Navigation.h"
#include "PageContext.h"
#include "widgets/Controls.h"

#include <QTimeEdit>

using namespace Controls;

RecordsPanel::RecordsPanel(PageContext& context, EmployeeChoice& choice, QWidget* panel)
    : QObject(panel), m_ctx(context), m_choice(choice), m_model(new DayPunchModel(this))
{
    label(panel, "L_TypeTitle", "Status", QRect(10, 10, 50, 22));
    m_type = combo(panel, "M_Type", {QStringLiteral("On duty"), QStringLiteral("Off duty")}, QRect(60, 8, 110, 24));
    label(panel, "L_DateTitle", "Date", QRect(190, 10, 40, 22));
    m_date = dateEdit(panel, "M_Date", QRect(230, 8, 120, 24));
    label(panel, "L_TimeTitle", "Time", QRect(370, 10, 40, 22));
    m_time = new QTimeEdit(QTime(9, 0, 0), panel);
    m_time->setObjectName(QStringLiteral("M_Time"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_time->setGeometry(410, 8, 100, 24);
    m_add = button(panel, "M_Add", "Add", QRect(540, 6, 90, 28));
    m_del = button(panel, "M_Del", "Delete", QRect(640, 6, 90, 28));
    m_grid = grid(panel, "DB_Record", m_model, m_del, {90, 160, 160, 170}, QRect(5, 44, 894, 400));

    connect(m_type, &QComboBox::activated, this, [this] { M_TypeChange(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this] { M_DateChange(); });
    connect(m_add, &QPushButton::clicked, this, [this] { M_AddClick(); });
    connect(m_del, &QPushButton::clicked, this, [this] { M_DelClick(); });
    // The database was closed and opened again: the list reads what it holds now, whatever page
    // is shown.
    connect(&context, &PageContext::databaseReopened, this, &RecordsPanel::readDayRecords);
}

void RecordsPanel::showDefaults(const QDate& today)
{
    m_date->setDisplayFormat(m_ctx.dateFmt());
    m_date->setDate(today);
    if (const QTime onDuty = HandTime::parse(ruleOnDutyTime()); onDuty.isValid())
        m_time->setTime(onDuty);
    m_type->setCurrentIndex(0);
}

QString RecordsPanel::ruleOnDutyTime() const
{
    return m_ctx.SysParams.Intime1;
}

QString RecordsPanel::ruleOffDutyTime() const
{
    return m_ctx.SysParams.OutTime1;
}

void RecordsPanel::OpenDayRecords()
{
    if (!m_ctx.navigation().isShown(Navigation::Abnormal))
        return;
    readDayRecords();
}

void RecordsPanel::readDayRecords()
{
    m_model->setTexts(m_ctx.recordTexts());
    m_model->open(m_ctx.db(), m_date->date(), m_choice.filter());
    m_del->setEnabled(false);
}

void RecordsPanel::M_DateChange()
{
    OpenDayRecords();
}

void RecordsPanel::M_TypeChange()
{
    switch (m_type->currentIndex()) {
    case 0: {
        const QTime t = HandTime::parse(ruleOnDutyTime());
        m_time->setTime(t.isValid() ? t : QTime(9, 0, 0));
        break;
    }
    case 1: {
        const QTime t = HandTime::parse(ruleOffDutyTime());
        m_time->setTime(t.isValid() ? t : QTime(17, 0, 0));
        break;
    }
    default:
        break;
    }
}

void RecordsPanel::M_AddClick()
{
    const QDateTime checkTime = DateText::wallClock(m_date->date(), m_time->time());
    const QString checkType = m_type->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0");
    QSqlDatabase db = m_ctx.db();
    if (const std::optional<int> userId = m_choice.chosenEmployee()) {
        m_model->insertPunch(db, *userId, checkTime, checkType);
        return;
    }
    if (!m_choice.confirmAllEmployees())
        return;
    const BusyCursor busy;
    // An employee who already has a punch at that very time is skipped without a word.
    m_model->insertPunches(db, m_choice.listedEmployees(), checkTime, checkType);
}

void RecordsPanel::M_DelClick()
{
    if (!m_grid->hasSelectedRows())
        return;
    if (m_ctx.question(m_ctx.texts().resourceText("DelRecord", "Are you sure to delete the selected records?")))
        m_model->deleteRows(m_ctx.db(), m_grid->selectedRowNumbers());
    m_del->setEnabled(m_grid->hasSelectedRows());
}
