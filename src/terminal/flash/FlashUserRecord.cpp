/*
 * Converts between an employee's fields and the fixed-size user records of the flash-disk files.
 * build() and parse() share one Layout per format, so both sides agree on where each field lies.
 */
#include "FlashUserRecord.h"

#include <cstring>

namespace FlashUserRecord {

namespace {

// Byte offsets of the fields, apart from passwordSize, a length. The ID at 0 and the password at 5
// lie alike in both formats.
struct Layout {
    int passwordSize;
    int card;
    int name;
    int dept;
    int group;
    int flags;
};

constexpr Layout kNarrow {3, 8, 12, 22, 23, 27};
constexpr Layout kWide {4, 9, 13, 33, 34, 38};

const Layout& layoutOf(bool wide)
{
    return wide ? kWide : kNarrow;
}

} // namespace

QByteArray build(const TerminalUserFields& f, bool wide, const TerminalCodePage& codePage,
                 TerminalUserDropped* dropped)
{
    TerminalUserDropped lost;
    // Cleared first, so a refused ID does not leave the caller with old flags.
    if (dropped)
        *dropped = lost;
    if (!TerminalUserRecord::fitsEmployeeId(f.employeeId))
        return {};
    const Layout& at = layoutOf(wide);
    // The zero fill pads short names and sets the reserved bytes.
    QByteArray record(recordSize(wide), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(record.data());
    // Highest byte first: ID 258 becomes 00 00 00 01 02.
    for (int i = 0; i < 5; ++i)
        p[i] = std::uint8_t((std::uint64_t(f.employeeId) >> (8 * (4 - i))) & 0xFF);
    const QByteArray pin = TerminalUserRecord::encodePasswordField(f.password, at.passwordSize, &lost.password);
    std::memcpy(p + 5, pin.constData(), std::size_t(pin.size()));
    const TerminalUserRecord::Card card = TerminalUserRecord::encodeCard(f.card, &lost.card);
    std::memcpy(p + at.card, card.data(), card.size());
    const QByteArray name = TerminalUserRecord::encodeName(f.name, wide, codePage);
    std::memcpy(p + at.name, name.constData(), std::size_t(name.size()));
    p[at.dept] = 0;
    p[at.group] = 1;
    const bool hasCard = card != TerminalUserRecord::Card {0xFF, 0xFF, 0xFF, 0xFF};
    // With a card whose first byte is not 0, an administrator gets 0xD0 and anyone else 0x50;
    // parse() therefore tests for 0xC0 and above, not for equality.
    p[at.flags] = std::uint8_t((f.mgFlag == 1 ? 0xC0 : 0x40) | (hasCard && card[0] != 0 ? 0x10 : 0));
    if (dropped)
        *dropped = lost;
    return record;
}

User parse(const std::uint8_t* p, bool wide, const TerminalCodePage& codePage)
{
    const Layout& at = layoutOf(wide);
    User u;
    for (int i = 0; i < 5; ++i)
        u.employeeId = (u.employeeId << 8) | p[i];
    u.password = TerminalUserRecord::decodePasswordField(p + 5, at.passwordSize);
    u.card = TerminalUserRecord::decodeCard(p + at.card);
    u.name = TerminalUserRecord::decodeName(p + at.name, wide, codePage);
    u.admin = p[at.flags] >= 0xC0 ? 1 : 0;
    return u;
}

} // namespace FlashUserRecord
