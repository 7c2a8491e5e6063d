/*
 * Packs an employee ID, a finger number and a template into one fixed-size record and unpacks it
 * again, with key supplying the six leading bytes that parse reads back.
 */
#include "TemplateRecord.h"

namespace TemplateRecord {

QByteArray key(std::uint64_t employeeId, int finger)
{
    QByteArray k(6, '\0');
    // ID 258 becomes 00 00 00 01 02; bits above the low 40 are dropped.
    for (int i = 0; i < 5; ++i)
        k[i] = char((employeeId >> (8 * (4 - i))) & 0xFF);
    k[5] = char(finger);
    return k;
}

QByteArray build(std::uint64_t employeeId, int finger, const QByteArray& fingerTemplate)
{
    if (fingerTemplate.size() != FingerTemplateSize)
        return {};
    return key(employeeId, finger) + fingerTemplate;
}

std::optional<Parsed> parse(const char* bytes, int size)
{
    if (size != Size)
        return std::nullopt;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
    Parsed r;
    for (int i = 0; i < 5; ++i)
        r.employeeId = (r.employeeId << 8) | p[i];
    r.finger = p[5];
    r.fingerTemplate = QByteArray(bytes + 6, FingerTemplateSize);
    return r;
}

} // namespace TemplateRecord
