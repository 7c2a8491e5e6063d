#include "SimUsers.h"

#include "TerminalFrame.h"

#include <QHash>

#include <algorithm>
#include <memory>

using Answer = TerminalEmulator::Answer;

namespace {

constexpr int kNarrowSize = 30;
constexpr int kWideSize = 40;
constexpr int kTemplateSize = 338;
constexpr int kTemplateRecordSize = 344;

int recordSize(const TerminalState& s)
{
    return SimWideNames(s) ? kWideSize : kNarrowSize;
}

int batchLimit(const TerminalState& s)
{
    return SimWideNames(s) ? 8 : 12;
}

std::uint64_t idAt(const QByteArray& bytes)
{
    std::uint64_t id = 0;
    for (int i = 0; i < 5; ++i)
        id = (id << 8) | std::uint8_t(bytes.at(i));
    return id;
}

QByteArray fiveBytes(std::uint64_t id)
{
    QByteArray b(5, '\0');
    for (int i = 0; i < 5; ++i)
        b[i] = char((id >> (8 * (4 - i))) & 0xFF);
    return b;
}

void syncCounts(TerminalState& s)
{
    s.counts[0] = std::uint32_t(s.users.size());
    s.counts[1] = std::uint32_t(s.templates.size());
}

qsizetype findUser(const TerminalState& s, std::uint64_t id)
{
    for (qsizetype i = 0; i < s.users.size(); ++i)
        if (idAt(s.users.at(i)) == id)
            return i;
    return -1;
}

qsizetype findTemplate(const TerminalState& s, std::uint64_t id, int finger)
{
    for (qsizetype i = 0; i < s.templates.size(); ++i)
        if (idAt(s.templates.at(i)) == id && std::uint8_t(s.templates.at(i).at(5)) == finger)
            return i;
    return -1;
}

void storeUser(TerminalState& s, const QByteArray& record)
{
    const qsizetype at = findUser(s, idAt(record));
    if (at >= 0)
        s.users[at] = record;
    else
        s.users.append(record);
}

void storeTemplate(TerminalState& s, const QByteArray& record)
{
    const qsizetype at = findTemplate(s, idAt(record), std::uint8_t(record.at(5)));
    if (at >= 0)
        s.templates[at] = record;
    else
        s.templates.append(record);
}

Answer answer(TerminalState& s, std::uint8_t command, std::uint8_t ack, const QByteArray& data = {})
{
    Answer a {ack, data};
    a.fault = s.userFaults.take(command);
    return a;
}

} // namespace

bool SimWideNames(const TerminalState& state)
{
    return state.deviceInfo.size() >= 2 && std::uint8_t(state.deviceInfo.at(1)) >= '2';
}

QByteArray SimUserRecord(const SimUser& u, bool wide)
{
    const int e = wide ? 10 : 0;
    QByteArray r(wide ? kWideSize : kNarrowSize, '\0');
    r.replace(0, 5, fiveBytes(u.id));
    r.replace(5, 3, u.password.left(3));
    for (int i = 0; i < 4; ++i)
        r[8 + i] = char((u.card >> (8 * (3 - i))) & 0xFF);
    if (wide) {
        for (int i = 0; i < std::min<int>(10, int(u.name.size())); ++i) {
            r[12 + 2 * i] = char(u.name.at(i).unicode() >> 8);
            r[13 + 2 * i] = char(u.name.at(i).unicode() & 0xFF);
        }
    } else {
        const QByteArray name = u.name.toLatin1().left(10);
        r.replace(12, int(name.size()), name);
    }
    r[28 + e] = char(0xFF);
    r[29 + e] = char(0x40 | (u.admin ? 0x80 : 0) | (r.at(8) != 0 ? 0x10 : 0));
    return r;
}

QByteArray SimTemplate(std::uint64_t id, int finger)
{
    QByteArray t(kTemplateSize, '\0');
    for (int i = 0; i < kTemplateSize; ++i)
        t[i] = char((id * 131 + std::uint64_t(finger) * 71 + std::uint64_t(i) * 13) & 0xFF);
    t[0] = char(0xC0); // escaped in template files
    t[200] = char(0xDB);
    return t;
}

void AddSimUser(TerminalState& s, const SimUser& user, int fingers)
{
    storeUser(s, SimUserRecord(user, SimWideNames(s)));
    for (int finger = 1; finger <= 8; ++finger)
        if (fingers & (1 << (finger - 1)))
            storeTemplate(s, fiveBytes(user.id) + QByteArray(1, char(finger)) + SimTemplate(user.id, finger));
    syncCounts(s);
}

QByteArray SimStoredUser(const TerminalState& s, std::uint64_t id)
{
    const qsizetype at = findUser(s, id);
    return at >= 0 ? s.users.at(at) : QByteArray();
}

QByteArray SimStoredTemplate(const TerminalState& s, std::uint64_t id, int finger)
{
    const qsizetype at = findTemplate(s, id, finger);
    return at >= 0 ? s.templates.at(at).mid(6) : QByteArray();
}

TerminalEmulator::Handler SimReadUsersHandler()
{
    auto position = std::make_shared<qsizetype>(0);
    return [position](TerminalState& s, const QByteArray& d) {
        const std::uint8_t command = TerminalFrame::cmdReadUsers;
        const int wanted = d.size() == 2 ? std::uint8_t(d.at(1)) : 0;
        if (d.size() != 2 || std::uint8_t(d.at(0)) > 1 || wanted < 1 || wanted > batchLimit(s))
            return answer(s, command, 1);
        if (d.at(0) == 1)
            *position = 0;
        const int e = SimWideNames(s) ? 10 : 0;
        const qsizetype n = std::clamp<qsizetype>(s.users.size() - *position, 0, wanted);
        QHash<std::uint64_t, int> fingers; // of the users in this reply
        for (qsizetype i = 0; i < n; ++i)
            fingers.insert(idAt(s.users.at(*position + i)), 0);
        for (const QByteArray& t : s.templates) {
            const auto it = fingers.find(idAt(t));
            const int finger = std::uint8_t(t.at(5));
            if (it != fingers.end() && finger >= 1 && finger <= 8)
                *it |= 1 << (finger - 1);
        }
        QByteArray data(1, char(n));
        for (qsizetype i = 0; i < n; ++i) {
            QByteArray record = s.users.at(*position + i).leftJustified(recordSize(s), '\0', true);
            record[26 + e] = char(fingers.value(idAt(record)) & 0xFF);
            data += record;
        }
        *position += n;
        return answer(s, command, 0, data);
    };
}

TerminalEmulator::Handler SimWriteUsersHandler()
{
    return [](TerminalState& s, const QByteArray& d) {
        const std::uint8_t command = TerminalFrame::cmdWriteUsers;
        const int n = d.isEmpty() ? 0 : std::uint8_t(d.at(0));
        const int size = recordSize(s);
        if (n < 1 || n > batchLimit(s) || d.size() != 1 + n * size)
            return answer(s, command, 1);
        std::uint16_t mask = 0xFFFF;
        for (int i = 0; i < n; ++i) {
            const QByteArray record = d.mid(1 + i * size, size);
            if (s.userFaults.refusedUsers.contains(idAt(record)))
                mask = std::uint16_t(mask & ~(1u << i));
            else
                storeUser(s, record);
        }
        syncCounts(s);
        if (mask == 0xFFFF)
            return answer(s, command, 0);
        QByteArray data(2, '\0');
        data[0] = char(mask >> 8);
        data[1] = char(mask & 0xFF);
        return answer(s, command, 2, data);
    };
}

TerminalEmulator::Handler SimDownloadTemplateHandler()
{
    return [](TerminalState& s, const QByteArray& d) {
        const std::uint8_t command = TerminalFrame::cmdDownloadTemplate;
        if (d.size() != 6)
            return answer(s, command, 1);
        const std::uint64_t id = idAt(d);
        const int finger = std::uint8_t(d.at(5));
        if (s.userFaults.refusedTemplates.contains({id, finger}))
            return answer(s, command, 1);
        const qsizetype at = findTemplate(s, id, finger);
        if (at < 0)
            return answer(s, command, 2); // no template for this finger
        return answer(s, command, 0, s.templates.at(at).mid(6));
    };
}

TerminalEmulator::Handler SimUploadTemplateHandler()
{
    return [](TerminalState& s, const QByteArray& d) {
        const std::uint8_t command = TerminalFrame::cmdUploadTemplate;
        if (d.size() != kTemplateRecordSize)
            return answer(s, command, 1);
        const std::uint64_t id = idAt(d);
        // A template of a user the terminal does not know, or one it refuses, is not stored.
        if (findUser(s, id) < 0 || s.userFaults.refusedTemplates.contains({id, int(std::uint8_t(d.at(5)))}))
            return answer(s, command, 1);
        storeTemplate(s, d);
        syncCounts(s);
        return answer(s, command, 0);
    };
}

TerminalEmulator::Handler SimDeleteUserHandler()
{
    return [](TerminalState& s, const QByteArray& d) {
        const std::uint8_t command = TerminalFrame::cmdDeleteUser;
        if (d.size() != 6)
            return answer(s, command, 1);
        const std::uint64_t id = idAt(d);
        const qsizetype at = findUser(s, id);
        if (at < 0)
            return answer(s, command, 1); // unknown user
        s.users.remove(at);
        s.templates.removeIf([id](const QByteArray& t) { return idAt(t) == id; });
        syncCounts(s);
        return answer(s, command, 0);
    };
}

void InstallUserCommands(TerminalEmulator& emulator)
{
    emulator.registerCommand(TerminalFrame::cmdReadUsers, SimReadUsersHandler());
    emulator.registerCommand(TerminalFrame::cmdWriteUsers, SimWriteUsersHandler());
    emulator.registerCommand(TerminalFrame::cmdDownloadTemplate, SimDownloadTemplateHandler());
    emulator.registerCommand(TerminalFrame::cmdUploadTemplate, SimUploadTemplateHandler());
    emulator.registerCommand(TerminalFrame::cmdDeleteUser, SimDeleteUserHandler());
}
