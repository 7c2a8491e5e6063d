/*
 * Forwards output to optional callbacks: a missing one makes the call do nothing, except that
 * formatTime() falls back to a fixed format.
 */
#include "FlashContext.h"

void FlashContext::plainLine(const QString& text) const
{
    if (transfer.memo.addLine)
        transfer.memo.addLine(text);
}

void FlashContext::notice(const char* key, const char* defaultText) const
{
    if (transfer.notice)
        transfer.notice(text(key, defaultText));
}

void FlashContext::resetMemo() const
{
    if (clearMemo)
        clearMemo();
}

QString FlashContext::formatTime(const QDateTime& time) const
{
    return dateTimeText ? dateTimeText(time) : time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
