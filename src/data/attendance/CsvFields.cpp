#include "CsvFields.h"

#include <QString>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CsvFields {

bool isPlainNumber(QStringView v)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    const auto digit = [&](qsizetype at) { return v[at] >= u'0' && v[at] <= u'9'; };
    if (i < n && (v[i] == u'+' || v[i] == u'-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        if (digit(i))
            ++digits;
        else if (v[i] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < n && (v[i] == u'e' || v[i] == u'E')) {
        ++i;
        if (i < n && (v[i] == u'+' || v[i] == u'-'))
            ++i;
        const qsizetype start = i;
        while (i < n && digit(i))
            ++i;
        if (i == start)
            return false;
    }
    return i == n;
}

namespace {

// UTF-16 to UTF-8; a lone surrogate becomes "?", as QString's own conversion makes it.
char* utf8(char* out, const char16_t* p, const char16_t* end)
{
    while (p < end) {
        char32_t c = *p++;
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = '?';
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A text that needs no quotes, ASCII copied in one pass; nullptr when it needs quotes (the
// bytes at out are then of no use).
char* plain(char* out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
#if defined(__SSE2__)
    // Eight characters at a time while they are plain ASCII that needs no quotes.
    const __m128i comma = _mm_set1_epi16(','), quote = _mm_set1_epi16('"');
    const __m128i cr = _mm_set1_epi16('\r'), lf = _mm_set1_epi16('\n'), high = _mm_set1_epi16(short(0xFF80));
    for (; end - p >= 8; p += 8, out += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(eight, comma), _mm_cmpeq_epi16(eight, quote)),
                                             _mm_or_si128(_mm_cmpeq_epi16(eight, cr), _mm_cmpeq_epi16(eight, lf)));
        const __m128i notAscii = _mm_cmpeq_epi16(_mm_and_si128(eight, high), _mm_setzero_si128());
        if (_mm_movemask_epi8(special) != 0 || _mm_movemask_epi8(notAscii) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(eight, eight));
    }
#endif
    for (; p < end; ++p) {
        if (*p >= 0x80)
            break;
        if (needsQuotes(*p))
            return nullptr;
        *out++ = char(*p);
    }
    if (p == end)
        return out;
    if (needsQuoting(QStringView(p, end)))
        return nullptr;
    return utf8(out, p, end);
}

// In double quotes, each quote inside doubled.
char* quoted(char* out, QStringView text)
{
    const char16_t* from = text.utf16();
    const char16_t* end = from + text.size();
    *out++ = '"';
    for (;;) {
        const char16_t* quote = std::find(from, end, u'"');
        out = utf8(out, from, quote);
        if (quote == end)
            break;
        *out++ = '"';
        *out++ = '"';
        from = quote + 1;
    }
    *out++ = '"';
    return out;
}

} // namespace

char* text(char* out, QStringView value)
{
    if (startsLikeFormula(value)) [[unlikely]] {
        QString guarded;
        guarded.reserve(value.size() + 1);
        guarded += QLatin1Char('\'');
        guarded += value;
        return text(out, guarded);
    }
    if (char* end = plain(out, value))
        return end;
    return quoted(out, value);
}

} // namespace CsvFields
