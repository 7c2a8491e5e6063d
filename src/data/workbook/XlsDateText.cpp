#include "XlsDateText.h"

#include <QTime>

#include <cstring>

namespace Workbook::XlsDateText {

namespace {

// The number written by `count` digits from `at`, or -1 when one of them is not a digit.
int digits(const char* at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (at[i] < '0' || at[i] > '9')
            return -1;
        value = value * 10 + (at[i] - '0');
    }
    return value;
}

bool readDay(const char* at, QDate* day)
{
    if (at[4] != '-' || at[7] != '-')
        return false;
    const int year = digits(at, 4);
    const int month = digits(at + 5, 2);
    const int dayOfMonth = digits(at + 8, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0 || !QDate::isValid(year, month, dayOfMonth))
        return false;
    *day = QDate(year, month, dayOfMonth);
    return true;
}

bool readTime(const char* at, int* seconds)
{
    if (at[2] != ':' || at[5] != ':')
        return false;
    const int hour = digits(at, 2);
    const int minute = digits(at + 3, 2);
    const int second = digits(at + 6, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    *seconds = hour * 3600 + minute * 60 + second;
    return true;
}

// The promised forms, valid as a calendar and a clock; nothing when the text is anything else.
bool readFixed(const char* text, Form form, Cell* cell)
{
    const size_t length = std::strlen(text);
    cell->type = CellType::Date;
    switch (form) {
    case Form::Date:
        return length == 10 && readDay(text, &cell->date);
    case Form::DateTime:
        return length == 19 && text[10] == ' ' && readDay(text, &cell->date) && readTime(text + 11, &cell->seconds);
    case Form::Time:
        return length == 8 && readTime(text, &cell->seconds);
    }
    return false;
}

Cell parsed(const QString& value, Form form)
{
    Cell cell;
    cell.type = CellType::Date;
    QString time;
    if (form == Form::Time) {
        time = value;
    } else {
        cell.date = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        if (form == Form::DateTime)
            time = value.mid(11);
    }
    if (!time.isEmpty())
        cell.seconds = QTime(0, 0).secsTo(QTime::fromString(time, QStringLiteral("HH:mm:ss")));
    if ((form != Form::Time && !cell.date.isValid()) || cell.seconds < 0) {
        // Not the form the library promises: keep what it wrote.
        cell = Cell{};
        cell.type = CellType::Text;
        cell.text = value;
    }
    return cell;
}

} // namespace

Cell cell(const char* text, Form form)
{
    if (!text)
        text = "";
    Cell fixed;
    if (readFixed(text, form, &fixed))
        return fixed;
    return parsed(QString::fromUtf8(text), form);
}

} // namespace Workbook::XlsDateText
