#pragma once

#include "TransferContext.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class FlashEmployees;

// What the flash-disk transfers work with and report to. The transfer context brings the memo,
// gauge, message pump, busy cursor, notices, the terminal code page, the template folder and the
// employees the export reads.
struct FlashContext {
    TransferContext transfer;
    FlashEmployees* flashEmployees = nullptr; // what the imports look up and write
    QSqlDatabase database;                    // punches go to its Checkinout
    std::function<void()> clearMemo;
    std::function<QString(const QDateTime&)> dateTimeText; // the display format
    // After an employee import: the employee-limit check and the employee list.
    std::function<void()> employeesChanged;

    QString text(const char* key, const char* defaultText) const { return transfer.text(key, defaultText); }
    // A memo line as it stands, without the time.
    void plainLine(const QString& text) const;
    // "[hh:mm:ss]" + text.
    void line(const QString& text) const { transfer.line(text); }
    void line(const char* key, const char* defaultText, const QStringList& values = {}) const
    {
        transfer.line(key, defaultText, values);
    }
    void notice(const char* key, const char* defaultText) const;
    void resetMemo() const;
    QString formatTime(const QDateTime& time) const;
};

// The texts of the flash-disk transfers (section CommResource).
namespace FlashText {
constexpr const char* NoDisk = "Cannot find the U disk in your PC!";
constexpr const char* NoRecordFile = "Can not find the bak.kq file in the U disk!";
constexpr const char* NoUserFile = "Can not find bak.yg file in the U disk!";
constexpr const char* BadFile = "File contents are incorrect!";
} // namespace FlashText
