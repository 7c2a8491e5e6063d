// The rules page: filled from the rules at the first show, saved with its completions and checks.
#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Each test calls open() first, which creates the window, stores a rules row if one is given and
// shows the page. Checks then compare three places that must agree after a save: the fields, the
// BaseSet row and ctx().SysParams.
class SettingPageTest : public MainWindowFixture
{
protected:
    // Rows given are stored before the first show reads the rules.
    void open(const QString& rulesRow = QString())
    {
        ASSERT_TRUE(create()) << prompts.texts().join(" | ").toStdString();
        if (!rulesRow.isEmpty())
            exec(rulesRow);
        show();
        prompts.boxes.clear();
        window->SelectMainPage(FrmMain::SettingPageIndex);
    }
    QLineEdit* field(const char* name) { return find<QLineEdit>(name); }
    // Reads the first row of BaseSet. Without a row the result is an invalid QVariant, which reads
    // as 0 or an empty text. The column name is pasted into the statement because a bound value
    // cannot stand for a column.
    QVariant stored(const char* column)
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT %1 FROM BaseSet").arg(QLatin1String(column)));
        return q.next() ? q.value(0) : QVariant();
    }
    void save()
    {
        find<QPushButton>("P_Save")->click();
    }
};

TEST_F(SettingPageTest, AnEmptyRulesTableGetsTheDefaultRowAndThePageShowsIt)
{
    open();
    EXPECT_EQ(stored("WorkDay").toString(), "YYYYYNN");
    // Box n shows letter n of WorkDay: "YYYYYNN" ticks 1 to 5 and leaves 6 and 7 empty.
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(find<QCheckBox>(QStringLiteral("CheckBox%1").arg(day).toLatin1().constData())->isChecked(), day <= 5);
    // Follows from the times present: 0 without any, 1 with the first pair of in and out times, 2
    // once both pairs are filled.
    EXPECT_EQ(ctx().SysParams.ShiftCount, 0);
    EXPECT_EQ(ctx().SysParams.WorkDayLong, 480);
}

TEST_F(SettingPageTest, TheStoredRulesFillThePageAtFirstShow)
{
    open("INSERT INTO BaseSet (WorkDay, Intime1, OutTime1, Worklong1, LateTime, WorkDayLong, IsOT1, OverTime3) "
         "VALUES ('NYNYNYN', '08:30', '17:30', 540, 7, 0, 1, 45)");
    EXPECT_FALSE(find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CheckBox2")->isChecked());
    EXPECT_EQ(field("T_intime1")->text(), "08:30");
    EXPECT_EQ(field("T_outtime1")->text(), "17:30");
    EXPECT_EQ(field("T_worklong1")->text(), "540");
    EXPECT_EQ(field("C_Latetime")->text(), "7");
    EXPECT_EQ(field("C_Daylong")->text(), "480"); // 0 is read as 480
    // Field and column numbers do not match: OverTime3 fills C_Overtime2, and IsOT1 sets CB_Off
    // below.
    EXPECT_EQ(field("C_Overtime2")->text(), "45");
    EXPECT_TRUE(find<QCheckBox>("CB_Off")->isChecked());
    EXPECT_EQ(ctx().SysParams.ShiftCount, 1);
}

TEST_F(SettingPageTest, SaveCompletesEmptyFieldsAndStoresThePage)
{
    open();
    for (int day = 1; day <= 7; ++day)
        find<QCheckBox>(QStringLiteral("CheckBox%1").arg(day).toLatin1().constData())->setChecked(false);
    field("T_intime1")->setText("08:00");
    field("T_outtime1")->setText("12:00");
    field("T_intime2")->setText("13:00");
    field("T_outtime2")->setText("17:00");
    // Two kinds of completion are set up here: a "0" day length becomes 480, and the emptied late
    // time becomes 0. Both must reach the table and also show in the fields.
    field("C_Daylong")->setText("0");
    field("C_Latetime")->clear();
    find<QCheckBox>("CB_Rest")->setChecked(true);
    save();
    ASSERT_EQ(prompts.texts(), QStringList{"Parameter setting saved!"});
    EXPECT_EQ(stored("WorkDay").toString(), "NNNNNNN");
    EXPECT_EQ(stored("WorkDayLong").toInt(), 480);
    EXPECT_EQ(field("C_Daylong")->text(), "480");
    EXPECT_EQ(stored("LateTime").toInt(), 0);
    EXPECT_EQ(field("C_Latetime")->text(), "0");
    EXPECT_EQ(stored("Intime2").toString(), "13:00");
    EXPECT_EQ(stored("IsOT2").toInt(), 1);
    EXPECT_EQ(ctx().SysParams.ShiftCount, 2);
    EXPECT_EQ(ctx().SysParams.WorkDay, "NNNNNNN");

    // "00" is stored as it is but is 480 minutes in memory.
    field("C_Daylong")->setText("00");
    save();
    // The completion that turned "0" into 480 does not catch "00", so the table gets a plain 0,
    // and only the rules in memory replace it with 480.
    EXPECT_EQ(stored("WorkDayLong").toInt(), 0);
    EXPECT_EQ(ctx().SysParams.WorkDayLong, 480);
}

TEST_F(SettingPageTest, ANumberFieldThatIsNotANumberStopsTheSave)
{
    open();
    // Kept for comparison, so the test does not depend on the default value.
    const int before = stored("LateTime").toInt();
    field("C_Latetime")->setText("1a");
    save();
    // One box only: the complaint that names the bad text, with no "saved" message after it.
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_TRUE(prompts.boxes[0].text.contains("1a"));
    EXPECT_EQ(stored("LateTime").toInt(), before); // the row stays as it was
    EXPECT_EQ(ctx().SysParams.LateTime, before);
}

TEST_F(SettingPageTest, BackspaceInATimeFieldClearsTheWholeTimeAndLettersAreDropped)
{
    open();
    QLineEdit* in = field("T_intime1");
    in->setText("08:30");
    in->setFocus();
    // Backspace acts on the character before the cursor, so the cursor goes behind the last digit.
    // One key press must then empty all four digits, not just the final 0.
    in->end(false);
    QTest::keyClick(in, Qt::Key_Backspace);
    // The separator stays, so an emptied time reads ":" and not as an empty text.
    EXPECT_EQ(in->text(), ":");
    QTest::keyClicks(in, "1x2");
    EXPECT_FALSE(in->text().contains(u'x'));
}

} // namespace
