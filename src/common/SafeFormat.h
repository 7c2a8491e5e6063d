#pragma once

#include <QString>
#include <QStringList>

// Fills "%d" and "%s" of a (language) text in order with the given values. A text from a
// language file is never used as a printf format: other "%" sequences stay as they are, "%%"
// gives "%", and placeholders beyond the values given are left in place.
QString SafeFormat(const QString& pattern, const QStringList& values);

namespace safeformat_detail {
inline QString toText(const QString& s) { return s; }
inline QString toText(const char* s) { return QString::fromUtf8(s); }
template <typename T>
QString toText(T v) requires std::is_arithmetic_v<T> { return QString::number(v); }
}

template <typename... Args>
QString FormatText(const QString& pattern, const Args&... args)
{
    return SafeFormat(pattern, QStringList{safeformat_detail::toText(args)...});
}
