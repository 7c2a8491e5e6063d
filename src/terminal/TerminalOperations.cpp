#include "TerminalOperations.h"

#include "TerminalCommand.h"
#include "TerminalCommands.h"
#include "TerminalLink.h"

#include "Clock.h"
#include "LanguageFile.h"
#include "ProgressLine.h"

using namespace TerminalFrame;

namespace {

constexpr std::uint8_t clrAllRecords = 0;

} // namespace

void ProgressMemo::add(const char* key, const char* defaultText) const
{
    if (!addLine)
        return;
    // Without a language file the built-in text is used, and without a clock the system time.
    const QString text = language
        ? language->text(QStringLiteral("CommResource"), QLatin1String(key), QLatin1String(defaultText))
        : QString::fromLatin1(defaultText);
    const QTime time = clock ? clock->now().time() : QTime::currentTime();
    addLine(ProgressLine(time, text));
}

int ProgressMemo::addOverwritable() const
{
    if (!addLine || !lineCount || !setLine)
        return -1;
    addLine(QString());
    return lineCount() - 1;
}

void ProgressMemo::overwrite(int index, const QString& line) const
{
    if (index >= 0 && setLine)
        setLine(index, line);
}

bool ClearTerminalRecords(TerminalLink& link, std::uint64_t terminalId, const ProgressMemo& memo)
{
    // Four data bytes: the clear mode, then three zeros.
    const QByteArray data = QByteArray(1, char(clrAllRecords)) + QByteArray(3, '\0');
    const bool ok = RunTerminalCommand(link, terminalId, cmdClearRecords, data);
    if (ok)
        memo.add("ClearRecord3", "Clear records successful!");
    else
        memo.add("ClearRecord4", "Clear records failed!");
    return ok;
}

bool InitializeTerminal(TerminalLink& link, std::uint64_t terminalId, const ProgressMemo& memo)
{
    const bool ok = RunTerminalCommand(link, terminalId, cmdInitialize, {});
    if (ok)
        memo.add("Initializtion3", "Initialization successful!");
    else
        memo.add("Initializtion4", "Initialization failed!");
    return ok;
}

bool DeleteTerminalUser(TerminalLink& link, std::uint64_t terminalId, std::int64_t employeeId)
{
    QByteArray data;
    // The low 40 bits of the ID go out high byte first, followed by 0xFF: 258 becomes 00 00 00 01
    // 02 FF.
    for (int shift = 32; shift >= 0; shift -= 8)
        data.append(char((std::uint64_t(employeeId) >> shift) & 0xFF));
    data.append(char(0xFF));
    // The acknowledgement is not judged, so true means that the terminal answered this command,
    // not which value it gave.
    return RunTerminalCommand(link, terminalId, cmdDeleteUser, data, nullptr, AckCheck::CodeOnly);
}

bool FirmwareHasWideNames(const QString& firmware)
{
    // 50 is the character '2', so the second character decides: "V2" passes and "V1" does not.
    return firmware.size() >= 2 && firmware.at(1).unicode() >= 50;
}

bool GetFirmwareVersionCached(TerminalLink& link, QString& firmwareColumn, std::uint64_t terminalId)
{
    if (firmwareColumn.isEmpty()) {
        DeviceInfo info {};
        if (!GetDeviceInfo(link, terminalId, info))
            return false;
        QString text;
        // Takes ten bytes without stopping at a zero, so the column is never empty afterwards and
        // later calls skip the query.
        for (int i = 0; i < 10; ++i)
            text += QChar(info[std::size_t(i)]);
        firmwareColumn = text;
    }
    link.CurrentTerminal.Firmware = firmwareColumn;
    link.CurrentTerminal.WideNames = FirmwareHasWideNames(firmwareColumn);
    return true;
}

bool GetTerminalModelCached(TerminalLink& link, QString& modelColumn, std::uint64_t terminalId)
{
    if (!modelColumn.isEmpty()) {
        link.CurrentTerminal.Model = modelColumn;
        return true;
    }
    if (!GetTerminalModel(link, terminalId))
        return false;
    // An empty model text leaves the column empty, so the next call asks again.
    modelColumn = link.CurrentTerminal.Model;
    return true;
}
