#include "TransferContext.h"

#include "Clock.h"
#include "LanguageFile.h"
#include "ProgressLine.h"
#include "SafeFormat.h"
#include "TerminalEmployees.h"
#include "TerminalUserRecord.h"

QString TransferContext::text(const char* key, const char* defaultText) const
{
    const QString fallback = QString::fromUtf8(defaultText);
    if (!memo.language)
        return fallback;
    return memo.language->text(QStringLiteral("CommResource"), QLatin1String(key), fallback);
}

QString TransferContext::stamped(const QString& text) const
{
    const QTime time = memo.clock ? memo.clock->now().time() : QTime::currentTime();
    return ProgressLine(time, text);
}

void TransferContext::line(const QString& text) const
{
    if (memo.addLine)
        memo.addLine(stamped(text));
}

void TransferContext::line(const char* key, const char* defaultText, const QStringList& values) const
{
    line(SafeFormat(text(key, defaultText), values));
}

void TransferContext::resetGauge(int maximum) const
{
    if (gauge.reset)
        gauge.reset(maximum);
}

void TransferContext::advanceGauge(int step) const
{
    if (gauge.advance)
        gauge.advance(step);
}

void TransferContext::runPump() const
{
    if (pump)
        pump();
}

TransferCursor::TransferCursor(const TransferContext& context) : m_set(context.busyCursor)
{
    if (m_set)
        m_set(true);
}

TransferCursor::~TransferCursor()
{
    if (m_set)
        m_set(false);
}

TerminalUserFields UserFieldsOf(const TerminalEmployee& employee)
{
    TerminalUserFields fields;
    fields.employeeId = employee.userid;
    fields.name = employee.name;
    fields.password = employee.pwd;
    fields.card = employee.cardnum;
    fields.mgFlag = employee.mgFlag;
    return fields;
}
