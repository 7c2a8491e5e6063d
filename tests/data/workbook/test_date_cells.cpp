#include "DateCells.h"

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

using Workbook::DateCells::Kind;
using Workbook::DateSystem;

TEST(DateCells, SerialNumbersAsDays)
{
    const std::vector<std::tuple<double, DateSystem, Kind, QString>> cases = {
        {1, DateSystem::Days1900, Kind::Date, "1900-01-01"},
        {59, DateSystem::Days1900, Kind::Date, "1900-02-28"},
        // The 1900 system's 29 February 1900 never was.
        {60, DateSystem::Days1900, Kind::Date, "1900-02-28"},
        {61, DateSystem::Days1900, Kind::Date, "1900-03-01"},
        {45356.25, DateSystem::Days1900, Kind::Date, "2024-03-05 06:00:00"},
        // A fraction a hair short of midnight is the next day, not 23:59:60.
        {45356.9999999, DateSystem::Days1900, Kind::Date, "2024-03-06"},
        {0.5, DateSystem::Days1900, Kind::Date, "12:00:00"},
        {45356.75, DateSystem::Days1900, Kind::Time, "18:00:00"},
        {0, DateSystem::Days1904, Kind::Date, "1904-01-01"},
        {43894, DateSystem::Days1904, Kind::Date, "2024-03-05"},
        {45356, DateSystem::Days1900, Kind::None, "45356"},
        {-1, DateSystem::Days1900, Kind::Date, "-1"},
        {1e12, DateSystem::Days1900, Kind::Date, "1000000000000"},
    };
    for (const auto& [serial, system, kind, text] : cases)
        EXPECT_EQ(Workbook::DateCells::fromSerial(serial, system, kind).toText(), text) << serial;
}

TEST(DateCells, WhatANumberFormatShows)
{
    const std::vector<std::tuple<int, QString, Kind>> cases = {
        {14, "", Kind::Date},          {22, "", Kind::Date},          {20, "", Kind::Time},
        {0, "", Kind::None},           {2, "", Kind::None},           {164, "yyyy-mm-dd", Kind::Date},
        {164, "d/m/yy h:mm", Kind::Date}, {164, "h:mm AM/PM", Kind::Time}, {164, "mm:ss", Kind::Time},
        {164, "[h]:mm", Kind::Time},   {164, "0.00", Kind::None},     {164, "#,##0", Kind::None},
        {164, "General", Kind::None},  {164, "\"day\" 0", Kind::None}, {164, "[Red]0.0", Kind::None},
        {164, "0\\d", Kind::None},     {164, "mmm", Kind::Date},      {164, "0;[Red]yyyy", Kind::None},
    };
    for (const auto& [id, code, kind] : cases)
        EXPECT_EQ(Workbook::DateCells::kindOfFormat(id, code), kind) << id << " " << code.toStdString();
}

TEST(CellText, NumbersAsAPersonReadsThem)
{
    const std::vector<std::pair<double, QString>> cases = {
        {12.0, "12"}, {-3, "-3"}, {2.5, "2.5"}, {0.1 + 0.2, "0.3"}, {2147483647.0, "2147483647"}, {1e20, "1e+20"},
    };
    for (const auto& [n, text] : cases) {
        Workbook::Cell c;
        c.type = Workbook::CellType::Number;
        c.number = n;
        EXPECT_EQ(c.toText(), text) << n;
    }
}
