#include "XlsDateText.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using Workbook::CellType;
using Workbook::XlsDateText::Form;

namespace {

QString shown(const Workbook::Cell& c)
{
    return (c.type == CellType::Date ? QStringLiteral("date ") : c.type == CellType::Text ? QStringLiteral("text ") : QString())
           + c.toText();
}

} // namespace

TEST(XlsDateText, TheLibrarysFormsAndOthers)
{
    const std::vector<std::tuple<const char*, Form, QString>> cases = {
        {"2024-03-05", Form::Date, "date 2024-03-05"},
        {"2024-03-05 08:30:15", Form::DateTime, "date 2024-03-05 08:30:15"},
        {"08:30:15", Form::Time, "date 08:30:15"},
        {"2024-02-29", Form::Date, "date 2024-02-29"},
        {"2023-02-29", Form::Date, "text 2023-02-29"},
        {"2100-02-29 00:00:01", Form::DateTime, "text 2100-02-29 00:00:01"},
        {"2024-13-01", Form::Date, "text 2024-13-01"},
        {"0001-01-01", Form::Date, "date 0001-01-01"},
        {"9999-12-31 23:59:59", Form::DateTime, "date 9999-12-31 23:59:59"},
        {"23:59:59", Form::Time, "date 23:59:59"},
        // Other forms go through the general parser, with its results.
        {"2024-03-05T08:30:15", Form::DateTime, "date 2024-03-05 08:30:15"},
        {"2024-03-05 xx", Form::Date, "date 2024-03-05"},
        {"2024-3-05", Form::Date, "text 2024-3-05"},
        {"2024-03-05 24:00:00", Form::DateTime, "date 2024-03-05"},
        {"24:00:00", Form::Time, "date 00:00:00"},
        {"08:60:00", Form::Time, "date 00:00:00"},
        {"", Form::Time, "date 00:00:00"},
        {"", Form::Date, "text "},
        {nullptr, Form::DateTime, "text "},
        {"next week", Form::DateTime, "text next week"},
    };
    for (const auto& [text, form, expected] : cases)
        EXPECT_EQ(shown(Workbook::XlsDateText::cell(text, form)).toStdString(), expected.toStdString())
            << (text ? text : "(null)");
}

// Every day and month number the two-digit fields can write, valid or not, is a date exactly when
// the general parser takes it as one.
TEST(XlsDateText, DaysAgreeWithTheGeneralParser)
{
    for (int year : {1, 1899, 1900, 1904, 2000, 2023, 2024, 2100, 9999}) {
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day) {
                const QString text = QStringLiteral("%1-%2-%3")
                                         .arg(year, 4, 10, QLatin1Char('0'))
                                         .arg(month, 2, 10, QLatin1Char('0'))
                                         .arg(day, 2, 10, QLatin1Char('0'));
                const QDate general = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                const Workbook::Cell c = Workbook::XlsDateText::cell(text.toLatin1().constData(), Form::Date);
                ASSERT_EQ(c.type == CellType::Date, general.isValid()) << text.toStdString();
                if (general.isValid()) {
                    EXPECT_EQ(c.date, general) << text.toStdString();
                }
            }
    }
}

TEST(XlsDateText, TimesAgreeWithTheGeneralParser)
{
    for (int hour = 0; hour <= 24; ++hour)
        for (int minute : {0, 1, 30, 59, 60})
            for (int second : {0, 9, 59, 60}) {
                const QString text = QStringLiteral("2024-03-05 %1:%2:%3")
                                         .arg(hour, 2, 10, QLatin1Char('0'))
                                         .arg(minute, 2, 10, QLatin1Char('0'))
                                         .arg(second, 2, 10, QLatin1Char('0'));
                const QTime general = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
                const Workbook::Cell c = Workbook::XlsDateText::cell(text.toLatin1().constData(), Form::DateTime);
                ASSERT_EQ(c.type, CellType::Date) << text.toStdString();
                EXPECT_EQ(c.date, QDate(2024, 3, 5));
                EXPECT_EQ(c.seconds, general.isValid() ? QTime(0, 0).secsTo(general) : 0) << text.toStdString();
            }
}
