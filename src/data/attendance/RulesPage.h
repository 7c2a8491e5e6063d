#pragma once

#include "AttendanceRules.h"

#include <QString>

#include <array>

// What the rules page shows, control by control, so the page widgets stay a thin shell: filling
// the page, the Save's checks and the record it writes are worked out here.
struct RulesPage {
    std::array<bool, 7> CheckBox = {true, true, true, true, true, false, false}; // Monday .. Sunday
    QString T_intime1;
    QString T_outtime1;
    QString T_worklong1 = QStringLiteral("480");
    QString T_intime2;
    QString T_outtime2;
    QString T_worklong2;
    QString C_Daylong = QStringLiteral("480");
    QString C_Latetime = QStringLiteral("10");
    QString C_Earlytime = QStringLiteral("10");
    QString C_Clatetime = QStringLiteral("60");
    QString C_Cearlytime = QStringLiteral("60");
    QString C_Overtime = QStringLiteral("30");
    QString C_Overtime2 = QStringLiteral("30");
    bool CB_Noin = false;
    bool CB_Noout = false;
    bool CB_Off = false;
    bool CB_On = false;
    bool CB_Rest = false;
};

// The page as the rules record shows it (at the main window's first show).
void FillRulesPage(RulesPage& page, const TBasePar& rules);

// The first part of the Save: empty number fields get "0" (the day length "480" when empty or
// "0"), then the row to store is built from the page. Refused (nothing to store, the rules kept)
// when a number field is not a whole number (*badNumber names it, as the conversion error does),
// or when two duty periods are set without a first off-duty time.
struct RulesSaveCheck {
    enum class Status { Ready, NotANumber, Refused };
    Status status = Status::Ready;
    QString badNumber;  // the text that is not a whole number
    TBasePar row;       // the rule fields of the BaseSet row, as typed (WorkDayLong may be 0)
};
RulesSaveCheck PrepareRulesSave(RulesPage& page);

// After the row was stored: the rules record takes the saved rules (its texts stay), with
// ShiftCount derived and a day length of 0 read as 480.
void CopySavedRules(TBasePar& sysParams, const TBasePar& row);

// Copies the rule fields (not the texts nor EnableLog) of one record into another.
void CopyRuleFields(TBasePar& to, const TBasePar& from);

// The key filter of the four time fields: Backspace empties the field (and is then handled as
// usual); any other key that is not a digit is dropped. True when the key goes on to the field.
bool FilterTimeFieldKey(QChar key, QString& fieldText);

// The message of a number field that is not a whole number.
QString NotANumberText(const QString& text);
