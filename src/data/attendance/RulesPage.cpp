/*
 * Converts between the attendance rules record and the texts and check boxes of the rules page.
 * FillRulesPage goes from record to page; PrepareRulesSave goes back, first filling gaps in the
 * page itself, then building a separate row with a status. A row with status Ready can be stored
 * and then handed to CopySavedRules, which updates the rules in use. A rule added to the record
 * needs a line in both directions and in CopyRuleFields.
 */
#include "RulesPage.h"

#include "SafeFormat.h"

void FillRulesPage(RulesPage& page, const TBasePar& rules)
{
    // A WorkDay text shorter than seven characters leaves the remaining days unticked; YYYYYNN
    // ticks Monday to Friday.
    for (int i = 0; i < 7; ++i)
        page.CheckBox[size_t(i)] = i < rules.WorkDay.size() && rules.WorkDay.at(i) == QLatin1Char('Y');
    page.T_intime1 = rules.Intime1;
    page.T_outtime1 = rules.OutTime1;
    page.T_intime2 = rules.Intime2;
    page.T_outtime2 = rules.Outtime2;
    page.T_worklong1 = QString::number(rules.Worklong1);
    page.T_worklong2 = QString::number(rules.Worklong2);
    page.C_Latetime = QString::number(rules.LateTime);
    page.C_Earlytime = QString::number(rules.EarlyTime);
    page.C_Overtime = QString::number(rules.OverTime);
    page.C_Overtime2 = QString::number(rules.OverTime3);
    page.C_Clatetime = QString::number(rules.CalcLateTime);
    page.C_Cearlytime = QString::number(rules.CalcEarlyTime);
    page.C_Daylong = QString::number(rules.WorkDayLong);
    // The numbers do not follow the order of the boxes on the page: CB_Off is IsOT1, CB_Rest is
    // IsOT2 and CB_On is IsOT3. PrepareRulesSave has to use the same pairs.
    page.CB_Off = rules.IsOT1;
    page.CB_Rest = rules.IsOT2;
    page.CB_On = rules.IsOT3;
    page.CB_Noin = rules.NoClockIn;
    page.CB_Noout = rules.NoClockout;
}

QString NotANumberText(const QString& text)
{
    return FormatText(QStringLiteral("'%s' is not a valid integer value"), text);
}

namespace {

bool toInteger(const QString& text, qint32& value, QString& bad)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) {
        // An empty bad can stand for "none yet" because PrepareRulesSave fills empty number fields
        // before it converts them.
        if (bad.isEmpty())
            bad = text;
        return false;
    }
    value = v;
    return true;
}

} // namespace

RulesSaveCheck PrepareRulesSave(RulesPage& page)
{
    // An empty text would fail the conversion below. The zeros go into the page itself, so they
    // are still there after the call.
    for (QString* field : {&page.T_worklong1, &page.T_worklong2, &page.C_Latetime, &page.C_Earlytime,
                           &page.C_Clatetime, &page.C_Cearlytime, &page.C_Overtime, &page.C_Overtime2})
        if (field->isEmpty())
            *field = QStringLiteral("0");
    // Only the exact text 0 is replaced; 00 passes, converts to 0 and is put into the row as 0.
    if (page.C_Daylong.isEmpty() || page.C_Daylong == QLatin1String("0"))
        page.C_Daylong = QStringLiteral("480");

    RulesSaveCheck check;
    TBasePar& row = check.row;
    QString workDay = QStringLiteral("NNNNNNN");
    for (int i = 0; i < 7; ++i)
        if (page.CheckBox[size_t(i)])
            workDay[i] = QLatin1Char('Y');
    row.WorkDay = workDay;
    row.Intime1 = NormalizeTimeText(page.T_intime1);
    row.OutTime1 = NormalizeTimeText(page.T_outtime1);
    row.Intime2 = NormalizeTimeText(page.T_intime2);
    row.Outtime2 = NormalizeTimeText(page.T_outtime2);

    // Converted in the order the Save reads them; the first bad text is named.
    QString bad;
    bool ok = toInteger(page.C_Latetime, row.LateTime, bad);
    // The conversion stands left of && so that it runs even after an earlier failure; the other
    // way round, the later fields would be skipped.
    ok = toInteger(page.C_Earlytime, row.EarlyTime, bad) && ok;
    ok = toInteger(page.T_worklong1, row.Worklong1, bad) && ok;
    ok = toInteger(page.T_worklong2, row.Worklong2, bad) && ok;
    ok = toInteger(page.C_Overtime, row.OverTime, bad) && ok;
    ok = toInteger(page.C_Overtime2, row.OverTime3, bad) && ok;
    ok = toInteger(page.C_Clatetime, row.CalcLateTime, bad) && ok;
    ok = toInteger(page.C_Cearlytime, row.CalcEarlyTime, bad) && ok;
    ok = toInteger(page.C_Daylong, row.WorkDayLong, bad) && ok;
    // On this return the row is incomplete: the check box rules and ShiftCount are not set yet.
    if (!ok) {
        check.status = RulesSaveCheck::Status::NotANumber;
        check.badNumber = bad;
        return check;
    }
    row.IsOT1 = page.CB_Off;
    row.IsOT2 = page.CB_Rest;
    row.IsOT3 = page.CB_On;
    row.NoClockIn = page.CB_Noin;
    row.NoClockout = page.CB_Noout;
    row.ShiftCount = GetShiftCount(row);

    // Two periods need the first off-duty time to tell the morning from the break.
    if (row.ShiftCount == 2 && row.OutTime1.isEmpty())
        check.status = RulesSaveCheck::Status::Refused;
    return check;
}

void CopyRuleFields(TBasePar& to, const TBasePar& from)
{
    // ShiftCount is not copied here, so a caller that changes the duty times has to derive it
    // again, as CopySavedRules does through FinishRules.
    to.WorkDay = from.WorkDay.left(7);
    to.IsOT1 = from.IsOT1;
    to.IsOT2 = from.IsOT2;
    to.IsOT3 = from.IsOT3;
    to.LateTime = from.LateTime;
    to.EarlyTime = from.EarlyTime;
    to.OverTime = from.OverTime;
    to.OverTime3 = from.OverTime3;
    to.Intime1 = from.Intime1;
    to.OutTime1 = from.OutTime1;
    to.Intime2 = from.Intime2;
    to.Outtime2 = from.Outtime2;
    to.Worklong1 = from.Worklong1;
    to.Worklong2 = from.Worklong2;
    to.NoClockIn = from.NoClockIn;
    to.NoClockout = from.NoClockout;
    to.CalcLateTime = from.CalcLateTime;
    to.CalcEarlyTime = from.CalcEarlyTime;
    to.WorkDayLong = from.WorkDayLong;
}

void CopySavedRules(TBasePar& sysParams, const TBasePar& row)
{
    CopyRuleFields(sysParams, row);
    FinishRules(sysParams);
}

bool FilterTimeFieldKey(QChar key, QString& fieldText)
{
    if (key == QChar(0x08)) {
        fieldText.clear();
        return true;
    }
    // Compares with the ASCII digits, so a colon and the digits of other scripts are dropped.
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}
