#include "ResultCsv.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ResultCsv {

QStringList defaultTitles(int file)
{
    switch (file) {
    case 1: return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("考勤时间")};
    case 2:
        return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("日期"),
                QStringLiteral("星期"), QStringLiteral("时间段1"), QStringLiteral("时间段2"), QStringLiteral("迟到"),
                QStringLiteral("早退"), QStringLiteral("旷工"), QStringLiteral("加班"), QStringLiteral("工作时间"),
                QStringLiteral("请假类别"), QStringLiteral("请假时长")};
    case 3:
        return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("应到"),
                QStringLiteral("实到"), QStringLiteral("旷工"), QStringLiteral("迟到"), QStringLiteral("早退"),
                QStringLiteral("加班"), QStringLiteral("公出"), QStringLiteral("请假"), QStringLiteral("工作时间")};
    case 4:
        return {QStringLiteral("部门"), QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("开始时间"),
                QStringLiteral("结束时间"), QStringLiteral("类别"), QStringLiteral("备注")};
    default: return {};
    }
}

QStringList fieldNames(int file)
{
    switch (file) {
    case 1: return {"Udept", "Ucode", "Uname", "Checktime"};
    case 2:
        return {"Udept", "Ucode", "Uname", "Udate", "Weekday", "TimeTable1", "TimeTable2",
                "LateTime", "EarlyTime", "AbsentTime", "OverTime", "WorkTime", "LeaveClass", "LeaveTime"};
    case 3:
        return {"Udept", "Ucode", "Uname", "MustTime", "ActualTime", "AbsentTime", "LateTime", "EarlyTime",
                "OverTime", "BusyLeave", "LeaveTime", "WorkTime"};
    case 4: return {"Udept", "Ucode", "Uname", "BeginTime", "EndTime", "Abnorshow", "Remark"};
    default: return {};
    }
}

namespace {

// An optional sign, digits with at most one decimal point, an optional exponent.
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

// A text a spreadsheet would run as a formula; it is written with a leading apostrophe, which
// makes the spreadsheet show it as the text it is.
inline bool startsLikeFormula(QStringView v)
{
    if (v.isEmpty())
        return false;
    const char16_t c = v.front().unicode();
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t' && c != u'\r')
        return false;
    return !isPlainNumber(v);
}

// The one rule for a text value: as it is, or in double quotes (quotes inside doubled) when it
// holds a comma, a quote or a line break.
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

// Hands the value's characters as the files write them to put(QStringView), in pieces.
template <typename Put>
void putQuoted(QStringView value, Put&& put)
{
    if (!needsQuoting(value)) {
        put(value);
        return;
    }
    put(u"\"");
    qsizetype from = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('"')) {
            put(value.mid(from, i - from + 1));
            from = i; // the quote again
        }
    }
    put(value.mid(from));
    put(u"\"");
}

} // namespace

QString quote(const QString& value)
{
    if (startsLikeFormula(value))
        return quote(QLatin1Char('\'') + value);
    if (!needsQuoting(value))
        return value;
    QString quoted;
    quoted.reserve(value.size() + 2);
    putQuoted(value, [&](QStringView part) { quoted += part; });
    return quoted;
}

namespace {

// A number as the files write it: "0" for zero (and -0), else the shortest of 15 significant
// digits ("7.42", not "7.4199999999999999").
int formatNumber(double value, char* out)
{
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    // Whole numbers (IDs, counts) are most of them: their digits straight.
    if (std::fabs(value) < 1e15) {
        const long long whole = static_cast<long long>(value);
        if (double(whole) == value)
            return int(std::to_chars(out, out + 32, whole).ptr - out);
    }
    const auto result = std::to_chars(out, out + 32, value, std::chars_format::general, 15);
    return int(result.ptr - out);
}

} // namespace

QString number(double value)
{
    char text[32];
    return QString::fromLatin1(text, formatNumber(value, text));
}

namespace {

QString joined(const QStringList& values)
{
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += quote(values.at(i));
    }
    return line;
}

template <typename Row, typename Fn>
void addRows(QStringList& out, const std::vector<Row>& rows, Fn&& fields)
{
    out.reserve(out.size() + qsizetype(rows.size()));
    for (const Row& row : rows)
        out.append(joined(fields(row)));
}

} // namespace

QStringList lines(int file, const StatRunResult& r, const QStringList& titles)
{
    QStringList out;
    out.append(joined(titles.isEmpty() ? defaultTitles(file) : titles));
    const auto n = [](auto v) { return number(double(v)); };
    switch (file) {
    case 1:
        addRows(out, r.Records, [&](const MemRecord& x) {
            return QStringList{x.Udept, n(x.Ucode), x.Uname, x.Checktime.toString()};
        });
        break;
    case 2:
        addRows(out, r.Days, [&](const MemUClass& x) {
            return QStringList{x.UDept, n(x.UCode), x.UName, x.UDate, x.WeekDay, x.TimeTable1.toString(),
                               x.TimeTable2.toString(), n(x.LateTime), n(x.EarlyTime), n(x.AbsentTime),
                               n(x.OverTime), n(x.WorkTime), x.LeaveClass, n(x.LeaveTime)};
        });
        break;
    case 3:
        addRows(out, r.Stats, [&](const MemStat& x) {
            return QStringList{x.Udept, n(x.Ucode), x.Uname, n(x.MustTime), n(x.ActualTime), n(x.Absenttime),
                               n(x.Latetime), n(x.Earlytime), n(x.Overtime), n(x.Busyleave), n(x.LeaveTime),
                               n(x.Worktime)};
        });
        break;
    case 4:
        addRows(out, r.Leaves, [&](const MemAbnor& x) {
            return QStringList{x.Udept, n(x.Ucode), x.Uname, x.Begintime, x.Endtime, x.Abnorshow, x.Remark};
        });
        break;
    default: break;
    }
    return out;
}

namespace {

// Appends one file's bytes to a buffer that is handed to the device whenever it passes a
// megabyte: no text or list is made per row or per cell.
class CsvStream
{
public:
    explicit CsvStream(QIODevice& out) : m_out(out), m_buffer(kBlock + kSlack) {}

    void text(QStringView value)
    {
        if (startsLikeFormula(value)) [[unlikely]] {
            const QString guarded = QLatin1Char('\'') + value.toString();
            text(QStringView(guarded));
            return;
        }
        separate();
        if (!appendUnquoted(value))
            putQuoted(value, [this](QStringView part) { appendUtf8(part); });
    }
    // A column whose texts repeat from row to row (a department, a name, a day): the same text
    // shared by the rows is made once. The tables stay unchanged while they are written, so the
    // same characters at the same place are the same text.
    void text(const QString& value, int column)
    {
        Repeated& last = m_repeated[size_t(column)];
        if (value.constData() == last.chars && value.size() == last.size && last.chars) {
            separate();
            reserve(last.bytes.size());
            std::memcpy(m_buffer.data() + m_used, last.bytes.data(), last.bytes.size());
            m_used += last.bytes.size();
            return;
        }
        text(QStringView(value));
        last.chars = value.constData();
        last.size = value.size();
        last.bytes.assign(m_buffer.data() + m_fieldStart, m_buffer.data() + m_used);
    }
    void number(double value)
    {
        separate();
        reserve(32);
        m_used += size_t(formatNumber(value, m_buffer.data() + m_used));
    }
    bool endLine()
    {
        reserve(2);
        m_buffer[m_used++] = '\r';
        m_buffer[m_used++] = '\n';
        m_first = true;
        return m_used < kBlock || flush();
    }
    bool flush()
    {
        const bool ok = m_used == 0 || m_out.write(m_buffer.data(), qint64(m_used)) == qint64(m_used);
        m_used = 0;
        return ok;
    }

private:
    static constexpr size_t kBlock = 1 << 20;
    static constexpr size_t kSlack = 64 << 10;

    void reserve(size_t bytes)
    {
        if (m_used + bytes > m_buffer.size()) [[unlikely]]
            grow(bytes);
    }
    [[gnu::noinline]] void grow(size_t bytes) { m_buffer.resize(std::max(m_buffer.size() * 2, m_used + bytes)); }
    void separate()
    {
        if (!m_first) {
            reserve(1);
            m_buffer[m_used++] = ',';
        }
        m_first = false;
        m_fieldStart = m_used;
    }

    struct Repeated {
        const QChar* chars = nullptr;
        qsizetype size = 0;
        std::vector<char> bytes;
    };
    std::array<Repeated, 5> m_repeated;
    size_t m_fieldStart = 0;
    // A value that needs no quotes, ASCII straight into the buffer in one pass; false (nothing
    // written) when it needs quotes.
    bool appendUnquoted(QStringView text)
    {
        reserve(size_t(text.size()) * 3);
        char* out = m_buffer.data() + m_used;
        const char16_t* p = text.utf16();
        const char16_t* end = p + text.size();
#if defined(__SSE2__)
        // Eight characters at a time while they are plain ASCII that needs no quotes.
        const __m128i comma = _mm_set1_epi16(','), quote = _mm_set1_epi16('"');
        const __m128i cr = _mm_set1_epi16('\r'), lf = _mm_set1_epi16('\n'), high = _mm_set1_epi16(short(0xFF80));
        for (; end - p >= 8; p += 8, out += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i special = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(eight, comma), _mm_cmpeq_epi16(eight, quote)),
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
                return false;
            *out++ = char(*p);
        }
        m_used = size_t(out - m_buffer.data());
        if (p == end)
            return true;
        const QStringView rest = text.sliced(p - text.utf16());
        if (needsQuoting(rest)) {
            m_used -= size_t(p - text.utf16());
            return false;
        }
        appendUtf8(rest);
        return true;
    }
    // UTF-16 to UTF-8 straight into the buffer; a lone surrogate becomes "?", as QString's own
    // conversion makes it.
    void appendUtf8(QStringView text)
    {
        reserve(size_t(text.size()) * 3);
        char* out = m_buffer.data() + m_used;
        const char16_t* p = text.utf16();
        const char16_t* end = p + text.size();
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
        m_used = size_t(out - m_buffer.data());
    }

    QIODevice& m_out;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_first = true;
};

template <typename Row, typename Fn>
bool streamRows(CsvStream& csv, const std::vector<Row>& rows, const RowProgress& progress, Fn&& fields)
{
    const int count = int(rows.size());
    for (int i = 0; i < count; ++i) {
        fields(rows[size_t(i)]);
        if (!csv.endLine())
            return false;
        if (progress)
            progress(i + 1, count);
    }
    return true;
}

} // namespace

bool write(QIODevice& out, int file, const StatRunResult& r, const QStringList& titles, const RowProgress& progress)
{
    CsvStream csv(out);
    for (const QString& title : titles.isEmpty() ? defaultTitles(file) : titles)
        csv.text(title);
    if (!csv.endLine())
        return false;
    const auto rowCount = [&]() -> int {
        switch (file) {
        case 1: return int(r.Records.size());
        case 2: return int(r.Days.size());
        case 3: return int(r.Stats.size());
        case 4: return int(r.Leaves.size());
        default: return 0;
        }
    };
    if (progress)
        progress(0, rowCount());
    bool ok = true;
    switch (file) {
    case 1:
        ok = streamRows(csv, r.Records, progress, [&](const MemRecord& x) {
            csv.text(x.Udept, 0), csv.number(x.Ucode), csv.text(x.Uname, 1), csv.text(x.Checktime.view());
        });
        break;
    case 2:
        ok = streamRows(csv, r.Days, progress, [&](const MemUClass& x) {
            csv.text(x.UDept, 0), csv.number(x.UCode), csv.text(x.UName, 1), csv.text(x.UDate, 2), csv.text(x.WeekDay, 3);
            csv.text(x.TimeTable1.view()), csv.text(x.TimeTable2.view());
            csv.number(x.LateTime), csv.number(x.EarlyTime), csv.number(x.AbsentTime), csv.number(x.OverTime);
            csv.number(x.WorkTime), csv.text(x.LeaveClass, 4), csv.number(x.LeaveTime);
        });
        break;
    case 3:
        ok = streamRows(csv, r.Stats, progress, [&](const MemStat& x) {
            csv.text(x.Udept, 0), csv.number(x.Ucode), csv.text(x.Uname, 1), csv.number(x.MustTime);
            csv.number(x.ActualTime), csv.number(x.Absenttime), csv.number(x.Latetime), csv.number(x.Earlytime);
            csv.number(x.Overtime), csv.number(x.Busyleave), csv.number(x.LeaveTime), csv.number(x.Worktime);
        });
        break;
    case 4:
        ok = streamRows(csv, r.Leaves, progress, [&](const MemAbnor& x) {
            csv.text(x.Udept, 0), csv.number(x.Ucode), csv.text(x.Uname, 1), csv.text(x.Begintime), csv.text(x.Endtime);
            csv.text(x.Abnorshow, 4), csv.text(x.Remark);
        });
        break;
    default: break;
    }
    return ok && csv.flush();
}

bool writeAll(const QString& folder, const StatRunResult& result, const QList<QStringList>& titles, QString* error)
{
    for (int file = 1; file <= 4; ++file) {
        const QString name = folder + QStringLiteral("Data%1.csv").arg(file);
        // Written beside and renamed over the old file, so a failed write keeps it.
        QSaveFile out(name);
        if (!out.open(QIODevice::WriteOnly)) {
            if (error)
                *error = out.errorString();
            return false;
        }
        const QStringList fileTitles = file - 1 < titles.size() ? titles.at(file - 1) : QStringList();
        if (!write(out, file, result, fileTitles)) {
            if (error)
                *error = out.errorString();
            out.cancelWriting();
            return false;
        }
        if (!out.commit()) {
            if (error)
                *error = out.errorString();
            return false;
        }
    }
    return true;
}

} // namespace ResultCsv
