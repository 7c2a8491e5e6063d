#include "BiffWorkbook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kMaxRecord = 8224;

// Cell formats written into the workbook: general, a date, a date with a time.
enum Xf : quint16 { XfGeneral = 0, XfDate = 1, XfDateTime = 2 };

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void putDouble(QByteArray& b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char c[8];
    qToLittleEndian(bits, c);
    b.append(c, 8);
}

void putUtf16(QByteArray& b, const QString& s)
{
    for (QChar c : s)
        put16(b, c.unicode());
}

void record(QByteArray& stream, quint16 type, const QByteArray& data)
{
    put16(stream, type);
    put16(stream, quint16(data.size()));
    stream.append(data);
}

QByteArray bof(quint16 kind)
{
    QByteArray d;
    put16(d, 0x0600); // BIFF8
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0x00000041);
    put32(d, 0x00000006);
    return d;
}

QByteArray xf(quint16 format)
{
    QByteArray d;
    put16(d, 0);      // font
    put16(d, format); // number format (14 a date, 22 a date and time)
    put16(d, 0x0001); // locked cell, parent style 0
    d.append(char(0x20)); // bottom aligned
    d.append(char(0));
    d.append(QByteArray(12, 0));
    return d;
}

double serialOf(const QDate& day, bool date1904)
{
    return double(date1904 ? QDate(1904, 1, 1).daysTo(day) : QDate(1899, 12, 30).daysTo(day));
}

QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e;
    QByteArray n;
    putUtf16(n, name);
    if (!name.isEmpty())
        put16(n, 0);
    e.append(n);
    e.append(QByteArray(64 - n.size(), 0));
    put16(e, quint16(n.size()));
    e.append(char(type));
    e.append(char(1)); // black
    put32(e, kNoStream);
    put32(e, kNoStream);
    put32(e, child);
    e.append(QByteArray(16 + 4 + 8 + 8, 0));
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
}

// The stream in a compound file of 512-byte sectors: the stream first, then one directory
// sector, then the allocation table. Streams under 4096 bytes would belong in the mini stream,
// so the caller pads its stream to at least that.
QByteArray compoundFile(const QByteArray& stream)
{
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    quint32 fatSectors = 1;
    while ((streamSectors + 1 + fatSectors + 127) / 128 > fatSectors)
        ++fatSectors;
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = dirSector + 1;

    QByteArray header;
    header.append(QByteArray::fromHex("d0cf11e0a1b11ae1"));
    header.append(QByteArray(16, 0));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, 0));
    put32(header, 0);
    put32(header, fatSectors);
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, kEndOfChain);
    put32(header, 0);
    put32(header, kEndOfChain);
    put32(header, 0);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? firstFat + i : kFreeSector);

    QByteArray body = stream;
    body.append(QByteArray(int(streamSectors) * kSector - stream.size(), 0));
    QByteArray dir;
    dir.append(directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
    dir.append(directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(stream.size())));
    dir.append(directoryEntry(QString(), 0, kNoStream, 0, 0));
    dir.append(directoryEntry(QString(), 0, kNoStream, 0, 0));
    body.append(dir);

    QByteArray fat;
    for (quint32 s = 0; s < streamSectors; ++s)
        put32(fat, s + 1 < streamSectors ? s + 1 : kEndOfChain);
    put32(fat, kEndOfChain); // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    while (fat.size() < int(fatSectors) * kSector)
        put32(fat, kFreeSector);
    body.append(fat);
    return header + body;
}

} // namespace

void BiffWorkbook::addSheet(const QString& name, const QList<Row>& rows)
{
    m_sheets.append({name, rows});
}

QByteArray BiffWorkbook::bytes() const
{
    // Every text goes into the shared string table.
    QStringList strings;
    QHash<QString, quint32> index;
    quint32 total = 0;
    for (const SheetData& s : m_sheets)
        for (const Row& row : s.rows)
            for (const QVariant& v : row)
                if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) {
                    ++total;
                    if (!index.contains(v.toString())) {
                        index.insert(v.toString(), quint32(strings.size()));
                        strings << v.toString();
                    }
                }

    QList<QByteArray> sheetStreams;
    for (const SheetData& s : m_sheets) {
        QByteArray st;
        record(st, 0x0809, bof(0x0010));
        int columns = 0;
        for (const Row& row : s.rows)
            columns = std::max(columns, int(row.size()));
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(s.rows.size()));
        put16(dim, 0);
        put16(dim, quint16(columns));
        put16(dim, 0);
        record(st, 0x0200, dim);
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows.at(r).size(); ++c) {
                const QVariant& v = s.rows.at(r).at(c);
                QByteArray d;
                put16(d, quint16(r));
                put16(d, quint16(c));
                switch (v.typeId()) {
                case QMetaType::QString:
                    // Spreadsheet programs write no cell for an empty text.
                    if (v.toString().isEmpty())
                        break;
                    put16(d, XfGeneral);
                    put32(d, index.value(v.toString()));
                    record(st, 0x00FD, d);
                    break;
                case QMetaType::Bool:
                    put16(d, XfGeneral);
                    d.append(char(v.toBool() ? 1 : 0));
                    d.append(char(0));
                    record(st, 0x0205, d);
                    break;
                case QMetaType::QDate:
                    put16(d, XfDate);
                    putDouble(d, serialOf(v.toDate(), m_date1904));
                    record(st, 0x0203, d);
                    break;
                case QMetaType::QDateTime: {
                    const QDateTime t = v.toDateTime();
                    put16(d, XfDateTime);
                    putDouble(d, serialOf(t.date(), m_date1904) + t.time().msecsSinceStartOfDay() / 86400000.0);
                    record(st, 0x0203, d);
                    break;
                }
                default:
                    if (!v.isValid())
                        break;
                    put16(d, XfGeneral);
                    putDouble(d, v.toDouble());
                    record(st, 0x0203, d);
                    break;
                }
            }
        }
        record(st, 0x000A, {});
        sheetStreams << st;
    }

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    put16(cp, 1200); // UTF-16
    record(globals, 0x0042, cp);
    QByteArray mode;
    put16(mode, m_date1904 ? 1 : 0);
    record(globals, 0x0022, mode);
    record(globals, 0x00E0, xf(0));
    record(globals, 0x00E0, xf(14));
    record(globals, 0x00E0, xf(22));

    // The shared string table, carried on in CONTINUE records when it outgrows one record.
    QList<QByteArray> sst{QByteArray()};
    put32(sst[0], total);
    put32(sst[0], quint32(strings.size()));
    for (const QString& s : strings) {
        QByteArray item;
        put16(item, quint16(s.size()));
        item.append(char(1)); // UTF-16 characters
        putUtf16(item, s);
        if (sst.last().size() + item.size() > kMaxRecord)
            sst << QByteArray();
        sst.last().append(item);
    }

    // Sheet positions: the globals with their BOUNDSHEET, SST and EOF records come first.
    QList<QByteArray> boundSheets;
    for (const SheetData& s : m_sheets) {
        QByteArray b;
        put32(b, 0); // filled in below
        b.append(char(0));
        b.append(char(0));
        b.append(char(s.name.size()));
        b.append(char(1));
        putUtf16(b, s.name);
        boundSheets << b;
    }
    qsizetype globalsSize = globals.size();
    for (const QByteArray& b : boundSheets)
        globalsSize += 4 + b.size();
    for (const QByteArray& part : sst)
        globalsSize += 4 + part.size();
    globalsSize += 4; // EOF
    // Files this small would belong in the mini stream: a padding record makes the stream
    // large enough for the plain sectors (readers skip records they do not know).
    qsizetype sheetsSize = 0;
    for (const QByteArray& s : sheetStreams)
        sheetsSize += s.size();
    const qsizetype padding = std::max<qsizetype>(0, 4096 - (globalsSize + sheetsSize) + 4);
    if (padding > 0)
        globalsSize += 4 + padding;
    quint32 offset = quint32(globalsSize);
    for (int i = 0; i < boundSheets.size(); ++i) {
        qToLittleEndian(offset, boundSheets[i].data());
        offset += quint32(sheetStreams.at(i).size());
    }
    for (const QByteArray& b : boundSheets)
        record(globals, 0x0085, b);
    record(globals, 0x00FC, sst.first());
    for (int i = 1; i < sst.size(); ++i)
        record(globals, 0x003C, sst.at(i));
    if (padding > 0)
        record(globals, 0x00EF, QByteArray(padding, 0)); // a record type with no meaning here
    record(globals, 0x000A, {});

    QByteArray stream = globals;
    for (const QByteArray& s : sheetStreams)
        stream.append(s);
    return compoundFile(stream);
}

bool BiffWorkbook::save(const QString& path) const
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes()) >= 0;
}
