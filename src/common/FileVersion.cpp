#include "FileVersion.h"

#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kNoteSection = 7;   // SHT_NOTE
constexpr std::uint32_t kVersionNoteType = 1;
constexpr char kNoteOwner[] = "Chronex";    // with its NUL: 8 bytes
constexpr qint64 kMaxNoteSection = 1 << 16; // notes are small; a larger section is not ours
constexpr int kMaxSections = 4096;

// Reads fixed-size fields of either byte order from a buffer, refusing reads past its end.
struct Reader {
    const QByteArray& bytes;
    bool bigEndian;

    bool has(qint64 at, qint64 size) const { return at >= 0 && size >= 0 && at <= bytes.size() - size; }
    std::uint64_t get(qint64 at, int size) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint8_t b = std::uint8_t(bytes[at + (bigEndian ? i : size - 1 - i)]);
            v = (v << 8) | b;
        }
        return v;
    }
};

qint64 align4(qint64 n) { return (n + 3) & ~qint64(3); }

QString versionInNotes(const Reader& r)
{
    qint64 at = 0;
    while (r.has(at, 12)) {
        const qint64 nameSize = qint64(r.get(at, 4));
        const qint64 descSize = qint64(r.get(at + 4, 4));
        const std::uint32_t type = std::uint32_t(r.get(at + 8, 4));
        const qint64 name = at + 12;
        const qint64 desc = name + align4(nameSize);
        if (nameSize > kMaxNoteSection || descSize > kMaxNoteSection || !r.has(desc, descSize))
            return {};
        if (type == kVersionNoteType && nameSize == qint64(sizeof kNoteOwner) && descSize == 16
            && std::memcmp(r.bytes.constData() + name, kNoteOwner, sizeof kNoteOwner) == 0) {
            QStringList parts;
            for (int i = 0; i < 4; ++i)
                parts << QString::number(r.get(desc + 4 * i, 4));
            return parts.join(u'.');
        }
        at = desc + align4(descSize);
    }
    return {};
}

} // namespace

QString FileVersionText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray ident = f.read(64);
    if (ident.size() < 52 || !ident.startsWith("\x7f" "ELF"))
        return {};
    const bool is64 = ident[4] == 2;
    if (!is64 && ident[4] != 1)
        return {};
    if (ident[5] != 1 && ident[5] != 2)
        return {};
    const Reader header{ident, ident[5] == 2};
    const int word = is64 ? 8 : 4;
    if (is64 && ident.size() < 64)
        return {};
    const qint64 shoff = qint64(header.get(is64 ? 0x28 : 0x20, word));
    const int shentsize = int(header.get(is64 ? 0x3A : 0x2E, 2));
    const int shnum = int(header.get(is64 ? 0x3C : 0x30, 2));
    const int minEntry = is64 ? 64 : 40;
    if (shoff <= 0 || shnum <= 0 || shnum > kMaxSections || shentsize < minEntry || shoff > f.size())
        return {};
    if (!f.seek(shoff))
        return {};
    const QByteArray table = f.read(qint64(shnum) * shentsize);
    if (table.size() != qint64(shnum) * shentsize)
        return {}; // a program cut short
    const Reader sections{table, header.bigEndian};
    for (int i = 0; i < shnum; ++i) {
        const qint64 entry = qint64(i) * shentsize;
        if (!sections.has(entry, minEntry))
            break;
        if (sections.get(entry + 4, 4) != kNoteSection)
            continue;
        const qint64 offset = qint64(sections.get(entry + (is64 ? 0x18 : 0x10), word));
        const qint64 size = qint64(sections.get(entry + (is64 ? 0x20 : 0x14), word));
        if (offset < 0 || size <= 0 || size > kMaxNoteSection || offset > f.size() || !f.seek(offset))
            continue;
        const QByteArray notes = f.read(size);
        const QString version = versionInNotes(Reader{notes, header.bigEndian});
        if (!version.isEmpty())
            return version;
    }
    return {};
}
