#include "SettingPage.h"

#include "Calendar.h"
#include "PageContext.h"
#include "RulesPage.h"
#include "RulesStore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y, int w = 260)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, 22);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, int x, int y, int w = 60)
{
    auto* e = new QLineEdit(QString::fromUtf8(text), parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 22);
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, const char* text, int x, int y, int w = 380)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, w, 22);
    return c;
}

// The mask takes two digits, a fixed colon and two digits, with a space as the blank character. Qt
// leaves blanks out of text() but keeps the colon, so an untouched field reads ":" and not an
// empty string.
QLineEdit* timeEdit(QWidget* parent, const char* name, int x, int y)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setInputMask(QStringLiteral("99:99; "));
    e->setGeometry(x, y, 60, 22);
    return e;
}

// The search goes through all nested children, so the group boxes between panel and field do not
// matter. The result is used unchecked: name must be the object name of a line edit the
// constructor has built.
QString textOf(const QWidget* panel, const char* name)
{
    return panel->findChild<QLineEdit*>(QLatin1String(name))->text();
}

void setTextOf(QWidget* panel, const char* name, const QString& text)
{
    panel->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
}

// The lookup goes by type as well as name, so the name has to belong to a check box; as in textOf,
// nothing catches a miss.
bool checkedOf(const QWidget* panel, const char* name)
{
    return panel->findChild<QCheckBox*>(QLatin1String(name))->isChecked();
}

void setCheckedOf(QWidget* panel, const char* name, bool on)
{
    panel->findChild<QCheckBox*>(QLatin1String(name))->setChecked(on);
}

constexpr const char* kTimeNames[4] = {"T_intime1", "T_outtime1", "T_intime2", "T_outtime2"};

} // namespace

SettingPage::SettingPage(PageContext& context, QWidget* panel) : QObject(panel), m_ctx(context), m_panel(panel)
{
    auto* days = new QGroupBox(QStringLiteral("Working Day"), panel);
    days->setObjectName(QStringLiteral("GroupBox1"));
    days->setGeometry(20, 12, 864, 60);
    // The calendar's week column shows the same names.
    const QStringList dayNames = DefaultWeekDayNames();
    for (int i = 0; i < 7; ++i) {
        m_days[i] = check(days, QStringLiteral("CheckBox%1").arg(i + 1).toLatin1().constData(),
                          dayNames.at(i).toUtf8().constData(), 20 + i * 110, 26, 100);
        m_days[i]->setChecked(i < 5);
    }

    auto* times = new QGroupBox(QStringLiteral("Working Time"), panel);
    times->setObjectName(QStringLiteral("GroupBox2"));
    times->setGeometry(20, 82, 864, 92);
    label(times, "Label1", "On duty1", 20, 26, 70);
    m_timeFields[0] = timeEdit(times, "T_intime1", 95, 26);
    label(times, "Label2", "Off duty1", 180, 26, 70);
    m_timeFields[1] = timeEdit(times, "T_outtime1", 255, 26);
    label(times, "Label3", "working Time", 340, 26, 100);
    edit(times, "T_worklong1", "480", 445, 26);
    label(times, "Label4", "On duty2", 20, 58, 70);
    m_timeFields[2] = timeEdit(times, "T_intime2", 95, 58);
    label(times, "Label5", "Off duty2", 180, 58, 70);
    m_timeFields[3] = timeEdit(times, "T_outtime2", 255, 58);
    label(times, "Label6", "working Time", 340, 58, 100);
    edit(times, "T_worklong2", "", 445, 58);
    for (QLineEdit* e : m_timeFields)
        e->installEventFilter(this);

    auto* rules = new QGroupBox(QStringLiteral("Stat Rule"), panel);
    rules->setObjectName(QStringLiteral("GroupBox3"));
    rules->setGeometry(20, 184, 864, 250);
    label(rules, "Label7", "Minutes calculated as per day", 20, 24, 380);
    edit(rules, "C_Daylong", "480", 410, 24);
    label(rules, "Label8", "Minutes after On duty calculated as late", 20, 52, 380);
    edit(rules, "C_Latetime", "10", 410, 52);
    label(rules, "Label9", "Minutes before Off duty calculated as early ", 20, 80, 380);
    edit(rules, "C_Earlytime", "10", 410, 80);
    check(rules, "CB_Noin", "Minutes calculated as late if no clock-in", 20, 108);
    edit(rules, "C_Clatetime", "60", 410, 108);
    check(rules, "CB_Noout", "Minutes calculated as leave early if no clock-out", 20, 136);
    edit(rules, "C_Cearlytime", "60", 410, 136);
    check(rules, "CB_Off", "Minutes after Off duty calculated as overtime ", 20, 164);
    edit(rules, "C_Overtime", "30", 410, 164);
    check(rules, "CB_On", "Minutes before On duty calculated as overtime ", 20, 192);
    edit(rules, "C_Overtime2", "30", 410, 192);
    check(rules, "CB_Rest", "Working time in day off calculated as overtime", 20, 220);

    auto* save = new QPushButton(QStringLiteral("Save"), panel);
    save->setObjectName(QStringLiteral("P_Save"));
    save->setGeometry(784, 446, 100, 28);
    connect(save, &QPushButton::clicked, this, &SettingPage::P_SaveClick);
}

void SettingPage::pageSelected() {}

bool SettingPage::LoadAttendanceRules()
{
    QString error;
    return ::LoadAttendanceRules(m_ctx.db(), m_ctx.SysParams, &error);
}

// Collects the controls as they stand, with texts unparsed and unchecked. A new rule field needs a
// line here, one in writePage and a control in the constructor.
RulesPage SettingPage::readPage() const
{
    RulesPage p;
    for (int i = 0; i < 7; ++i)
        p.CheckBox[size_t(i)] = m_days[i]->isChecked();
    p.T_intime1 = m_timeFields[0]->text();
    p.T_outtime1 = m_timeFields[1]->text();
    p.T_intime2 = m_timeFields[2]->text();
    p.T_outtime2 = m_timeFields[3]->text();
    p.T_worklong1 = textOf(m_panel, "T_worklong1");
    p.T_worklong2 = textOf(m_panel, "T_worklong2");
    p.C_Daylong = textOf(m_panel, "C_Daylong");
    p.C_Latetime = textOf(m_panel, "C_Latetime");
    p.C_Earlytime = textOf(m_panel, "C_Earlytime");
    p.C_Clatetime = textOf(m_panel, "C_Clatetime");
    p.C_Cearlytime = textOf(m_panel, "C_Cearlytime");
    p.C_Overtime = textOf(m_panel, "C_Overtime");
    p.C_Overtime2 = textOf(m_panel, "C_Overtime2");
    p.CB_Noin = checkedOf(m_panel, "CB_Noin");
    p.CB_Noout = checkedOf(m_panel, "CB_Noout");
    p.CB_Off = checkedOf(m_panel, "CB_Off");
    p.CB_On = checkedOf(m_panel, "CB_On");
    p.CB_Rest = checkedOf(m_panel, "CB_Rest");
    return p;
}

// The mirror of readPage; both must name the same controls, or a value would be read from one
// place and shown in another.
void SettingPage::writePage(const RulesPage& p)
{
    for (int i = 0; i < 7; ++i)
        m_days[i]->setChecked(p.CheckBox[size_t(i)]);
    m_timeFields[0]->setText(p.T_intime1);
    m_timeFields[1]->setText(p.T_outtime1);
    m_timeFields[2]->setText(p.T_intime2);
    m_timeFields[3]->setText(p.T_outtime2);
    setTextOf(m_panel, "T_worklong1", p.T_worklong1);
    setTextOf(m_panel, "T_worklong2", p.T_worklong2);
    setTextOf(m_panel, "C_Daylong", p.C_Daylong);
    setTextOf(m_panel, "C_Latetime", p.C_Latetime);
    setTextOf(m_panel, "C_Earlytime", p.C_Earlytime);
    setTextOf(m_panel, "C_Clatetime", p.C_Clatetime);
    setTextOf(m_panel, "C_Cearlytime", p.C_Cearlytime);
    setTextOf(m_panel, "C_Overtime", p.C_Overtime);
    setTextOf(m_panel, "C_Overtime2", p.C_Overtime2);
    setCheckedOf(m_panel, "CB_Noin", p.CB_Noin);
    setCheckedOf(m_panel, "CB_Noout", p.CB_Noout);
    setCheckedOf(m_panel, "CB_Off", p.CB_Off);
    setCheckedOf(m_panel, "CB_On", p.CB_On);
    setCheckedOf(m_panel, "CB_Rest", p.CB_Rest);
}

void SettingPage::fillFromRules()
{
    RulesPage p = readPage();
    FillRulesPage(p, m_ctx.SysParams);
    writePage(p);
}

void SettingPage::P_SaveClick()
{
    RulesPage p = readPage();
    const RulesSaveOutcome outcome = SaveRulesPage(m_ctx.db(), p, m_ctx.SysParams, m_ctx.texts().file());
    // The completed fields ("0", "480") show what was saved, also when the save failed.
    writePage(p);
    m_ctx.notice(outcome.message);
}

// Returning true swallows the key, and returning false lets the line edit handle it. Events other
// than key presses in the four time fields go to the base class.
bool SettingPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit* e : m_timeFields) {
            if (watched != e)
                continue;
            auto* ke = static_cast<QKeyEvent*>(event);
            const QString typed = ke->text();
            if (typed.isEmpty())
                return false; // arrows, Tab and the like are not characters
            QString text = e->text();
            // Backspace is passed on as character code 8 whatever text the key event carries; for
            // other keys the first typed character counts.
            const QChar key = ke->key() == Qt::Key_Backspace ? QChar(8) : typed.at(0);
            // The filter works on a copy of the text, which it may rewrite, and tells whether the
            // key should still reach the field.
            const bool goesOn = FilterTimeFieldKey(key, text);
            // The field is set only on a real change, since setText would otherwise move the
            // cursor for nothing. After a change the cursor goes to the start, so a key that goes
            // on is typed at the first position.
            if (text != e->text()) {
                e->setText(text);
                e->setCursorPosition(0);
            }
            return !goesOn;
        }
    }
    return QObject::eventFilter(watched, event);
}
