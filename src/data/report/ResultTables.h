#pragma once

#include "StatRun.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The four result tables of a statistics run as the report grids and both exports see them:
// 1 the punch list (MemRecord), 2 the daily details (MemUClass), 3 the summary (MemStat),
// 4 the leave list (MemAbnor). Columns in grid order.
namespace ResultTables {

enum class Kind { Text, Integer, Float };

struct Column {
    QString field;
    QString title; // the grid's built-in title
    Kind kind = Kind::Text;
};

constexpr int kTableCount = 4;

std::vector<Column> columns(int table);
int rowCount(int table, const StatRunResult& result);
// The value of one cell: a QString for text columns, int or double for numbers.
QVariant value(int table, const StatRunResult& result, int row, int column);

} // namespace ResultTables

// The data a report or export shows: the tables of the last run and the period that run covered.
struct RunResults {
    StatRunResult tables;
    QDate firstDay;
    QDate lastDay;
};
