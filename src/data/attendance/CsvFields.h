#pragma once

#include <QStringView>

#include <charconv>
#include <cmath>

// The form of one comma-separated value, written straight into a character buffer: a text as
// it is, or in double quotes (quotes inside doubled) when it holds a comma, a quote or a line
// break; with a leading apostrophe when a spreadsheet would run it as a formula. Numbers use
// "." as the decimal point.
namespace CsvFields {

// An optional sign, digits with at most one decimal point, an optional exponent.
bool isPlainNumber(QStringView v);

// A text a spreadsheet would run as a formula; it is written with a leading apostrophe, which
// makes the spreadsheet show it as the text it is.
inline bool mayStartFormula(char16_t c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}
inline bool startsLikeFormula(QStringView v)
{
    return !v.isEmpty() && mayStartFormula(v.front().unicode()) && !isPlainNumber(v);
}

inline bool needsQuotes(char16_t c)
{
    return c == u',' || c == u'"' || c == u'\r' || c == u'\n';
}

inline bool needsQuoting(QStringView value)
{
    for (QChar c : value)
        if (needsQuotes(c.unicode()))
            return true;
    return false;
}

// Bytes a text of this many UTF-16 characters takes at most, with its apostrophe, quotes and
// the comma after it.
constexpr size_t textRoom(qsizetype chars)
{
    return 3 * size_t(chars) + 4;
}
// Bytes a number takes at most, with the comma after it.
constexpr size_t kNumberRoom = 32;

// The text's bytes (UTF-8) at out, quoted and guarded as the files write it; the end.
char* text(char* out, QStringView value);

// An integer's digits at out; the end.
inline char* integer(char* out, long long value)
{
    if (static_cast<unsigned long long>(value) < 10) {
        *out = char('0' + value);
        return out + 1;
    }
    return std::to_chars(out, out + 24, value).ptr;
}

// A number at out: "0" for zero (and -0), else the shortest of 15 significant digits ("7.42",
// not "7.4199999999999999"); the end.
inline char* number(char* out, double value)
{
    if (value == 0) {
        *out = '0';
        return out + 1;
    }
    const double size = std::fabs(value);
    if (size < 1e15) {
        // Whole numbers (IDs, counts) are most of them: their digits straight.
        const long long whole = static_cast<long long>(value);
        if (double(whole) == value)
            return integer(out, whole);
        // Hours and days to the hundredth: the double nearest k / 100 rounds to those digits at
        // 15 significant digits, which are then k's digits with the point before the last two.
        if (size < 1e13) {
            const long long k = std::llround(value * 100);
            if (double(k) / 100 == value) {
                const unsigned long long u = k < 0 ? 0ull - static_cast<unsigned long long>(k) : k;
                if (k < 0)
                    *out++ = '-';
                out = std::to_chars(out, out + 24, u / 100).ptr;
                const unsigned hundredths = unsigned(u % 100);
                *out++ = '.';
                *out++ = char('0' + hundredths / 10);
                if (hundredths % 10 != 0)
                    *out++ = char('0' + hundredths % 10);
                return out;
            }
        }
    }
    return std::to_chars(out, out + 32, value, std::chars_format::general, 15).ptr;
}

} // namespace CsvFields
