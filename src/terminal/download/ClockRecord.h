#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// A punch as the terminal sends it (14 bytes, numbers big-endian):
//   0..4 employee ID, 5..8 seconds since the record epoch, 9 unused, 10 check type, 11..13 unused.
// The flash-disk record file uses the same layout.
struct ClockRecord {
    std::int32_t employeeId = 0;
    QDateTime checkTime;        // naive wall-clock value
    QString checkType;          // "0" on duty, "1" off duty
};

constexpr int ClockRecordSize = 14;
// Day 36527 of the scale whose day 0 is 1899-12-30: 2000-01-02.
constexpr int RecordEpochDay = 36527;
QDate RecordEpochDate();

// The terminal's clock is taken as local time: the seconds become date and time of day as they
// stand. An ID that does not fit the employee column gives nothing, so it can never land on
// another employee's records.
std::optional<ClockRecord> DecodeClockRecord(const char* bytes);

// The number of records a read-records reply carries (count byte, then the records): the count
// byte, but never more than the complete records within the data; 0 for empty data.
int RecordsInReply(const QByteArray& data);

// The records of one read-records reply, RecordsInReply() of them; `skipped` (if given) counts
// the records dropped for an ID out of range.
QVector<ClockRecord> DecodeRecordReply(const QByteArray& data, int* skipped = nullptr);
