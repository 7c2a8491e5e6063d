/*
 * Common ground for the terminal tests: short link time-outs, printable fault names, and a fixture
 * with a temporary program folder, a fixed clock and a communication log built on both. Tests run
 * a command over a link and then read the day's log back as bytes.
 */
#pragma once

#include "CommLog.h"
#include "TerminalCommand.h"
#include "TerminalEmulator.h"
#include "TerminalLink.h"

#include "Clock.h"
#include "TempAppDir.h"

#include <QDir>

#include <gtest/gtest.h>

// Time-outs short enough that a failing case costs little.
inline TerminalLinkSettings FastLinkSettings()
{
    TerminalLinkSettings s;
    s.connectTimeoutMs = 1000;
    s.readTimeoutMs = 300;
    s.replyWaitMs = 300;
    return s;
}

inline const char* FaultName(SimFault f)
{
    // No default branch, so a compiler can warn when a new fault has no name here; "?" is left for
    // values outside the enumeration.
    switch (f) {
    case SimFault::None: return "None";
    case SimFault::Garbage: return "Garbage";
    case SimFault::Unsolicited: return "Unsolicited";
    case SimFault::VoidFrame: return "VoidFrame";
    case SimFault::BadChecksum: return "BadChecksum";
    case SimFault::WrongCode: return "WrongCode";
    case SimFault::NonZeroAck: return "NonZeroAck";
    case SimFault::OverLong: return "OverLong";
    case SimFault::Truncated: return "Truncated";
    case SimFault::Stall: return "Stall";
    case SimFault::Disconnect: return "Disconnect";
    case SimFault::WriteFail: return "WriteFail";
    case SimFault::ReadFail: return "ReadFail";
    case SimFault::StrayStart: return "StrayStart";
    case SimFault::ShortLength: return "ShortLength";
    case SimFault::LongLength: return "LongLength";
    case SimFault::FewerRecords: return "FewerRecords";
    case SimFault::ZeroCount: return "ZeroCount";
    case SimFault::EmptyData: return "EmptyData";
    case SimFault::GarbledData: return "GarbledData";
    }
    return "?";
}

// A program folder with its "Log" folder, a clock standing still and the log over them.
class LinkFixture : public ::testing::Test
{
protected:
    LinkFixture() { QDir(dir.path()).mkpath(QStringLiteral("Log")); }

    // The model command as the command routines run it.
    bool readModel(TerminalLink& link, QByteArray* model = nullptr)
    {
        TerminalFrame::Reply reply;
        // On failure `model` keeps what it held; pass nothing when only the success matters.
        if (!RunTerminalCommand(link, link.CurrentTerminal.TerminalId, TerminalFrame::cmdGetModel, {}, &reply))
            return false;
        if (model)
            *model = reply.data;
        return true;
    }

    QByteArray logText() const
    {
        // The file name is the date of `clock`, so the two have to change together.
        return dir.read(QStringLiteral("Log/20240305.txt"));
    }

    // The order of these members matters: `log` is built from `dir` and `clock`, and members are
    // built in the order they are declared.
    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2024, 3, 5), QTime(10, 4, 59), Qt::UTC)};
    CommLog log {dir.path(), clock};
};
