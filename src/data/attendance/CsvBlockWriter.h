#pragma once

#include "CsvFields.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Comma-separated lines made straight into a buffer that is handed to a device whenever it
// passes a quarter of a megabyte: no text or list is made per line or per value. A line asks
// for room for all its values at once, then writes them through a plain pointer:
//
//   char* p = csv.beginLine(room);
//   p = csv.number(p, 7); p = csv.text(p, name);
//   ok = csv.endLine(p);
class CsvBlockWriter
{
public:
    // Columns whose texts may repeat from row to row, see text(out, value, column).
    static constexpr int kRepeatedColumns = 4;

    explicit CsvBlockWriter(QIODevice& out) : m_out(out), m_buffer(kBlock + kSlack) {}

    // Where a line of at most room bytes (CsvFields::textRoom, CsvFields::kNumberRoom) starts.
    char* beginLine(size_t room)
    {
        if (m_buffer.size() - m_used < room + kOverrun) [[unlikely]]
            m_buffer.resize(m_used + room + kOverrun);
        return m_lineStart = m_buffer.data() + m_used;
    }
    // Ends the line whose values end at end with CR LF; false when the device refuses a block.
    bool endLine(char* end)
    {
        if (end != m_lineStart)
            --end; // the comma after the last value
        *end++ = '\r';
        *end++ = '\n';
        m_used = size_t(end - m_buffer.data());
        return m_used < kBlock || flush();
    }
    bool flush()
    {
        const bool ok = m_used == 0 || m_out.write(m_buffer.data(), qint64(m_used)) == qint64(m_used);
        m_used = 0;
        return ok;
    }

    static char* text(char* out, QStringView value)
    {
        const qsizetype n = value.size();
        const char16_t* p = value.utf16();
        if (n == 0)
            return comma(out);
#if defined(__SSE2__)
        // Most texts are short plain ASCII (dates, times, a week day): copied here in blocks of
        // eight characters, the last block overlapping the one before.
        if (n >= 8 && n <= 24 && !CsvFields::mayStartFormula(p[0])) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 8));
            const __m128i middle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + (n > 16 ? 8 : 0)));
            if (plainAscii(first) && plainAscii(last) && plainAscii(middle)) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, first));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (n > 16 ? 8 : 0)), _mm_packus_epi16(middle, middle));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n - 8), _mm_packus_epi16(last, last));
                return comma(out + n);
            }
        }
#endif
        if (n < 8 && !CsvFields::mayStartFormula(p[0])) {
            qsizetype i = 0;
            for (; i < n && p[i] < 0x80 && !CsvFields::needsQuotes(p[i]); ++i)
                out[i] = char(p[i]);
            if (i == n)
                return comma(out + n);
        }
        return comma(CsvFields::text(out, value));
    }
    static char* number(char* out, double value) { return comma(CsvFields::number(out, value)); }
    static char* number(char* out, int value) { return comma(CsvFields::integer(out, value)); }

    // A column whose texts repeat from row to row (a department, a name): the same text shared
    // by the rows is made once. The tables stay unchanged while they are written, so the same
    // characters at the same place are the same text.
    char* text(char* out, const QString& value, int column)
    {
        Repeated& last = m_repeated[size_t(column)];
        if (value.constData() == last.chars && value.size() == last.size) {
            if (last.length <= sizeof last.bytes) {
                std::memcpy(out, last.bytes, sizeof last.bytes); // the line's room has kOverrun to spare
                return out + last.length;
            }
            std::memcpy(out, last.longer.data(), last.length);
            return out + last.length;
        }
        char* end = text(out, QStringView(value));
        last.chars = value.constData();
        last.size = value.size();
        last.length = size_t(end - out);
        if (last.length <= sizeof last.bytes)
            std::memcpy(last.bytes, out, sizeof last.bytes);
        else
            last.longer.assign(out, end);
        return end;
    }

private:
    static constexpr size_t kBlock = 256 << 10;
    static constexpr size_t kSlack = 64 << 10;
    // Beyond a line's room: a repeated text is copied in a whole number of bytes.
    static constexpr size_t kOverrun = 64;

#if defined(__SSE2__)
    // Eight characters that are ASCII and need no quotes.
    static bool plainAscii(__m128i eight)
    {
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16(',')), _mm_cmpeq_epi16(eight, _mm_set1_epi16('"'))),
            _mm_or_si128(_mm_cmpeq_epi16(eight, _mm_set1_epi16('\r')), _mm_cmpeq_epi16(eight, _mm_set1_epi16('\n'))));
        const __m128i high = _mm_and_si128(eight, _mm_set1_epi16(short(0xFF80)));
        return _mm_movemask_epi8(_mm_or_si128(special, high)) == 0;
    }
#endif
    static char* comma(char* out)
    {
        *out = ',';
        return out + 1;
    }

    struct Repeated {
        const QChar* chars = nullptr;
        qsizetype size = -1;
        size_t length = 0;
        char bytes[32] = {};
        std::vector<char> longer;
    };

    QIODevice& m_out;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    char* m_lineStart = nullptr;
    std::array<Repeated, kRepeatedColumns> m_repeated;
};
