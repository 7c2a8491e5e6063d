/*
 * Formats punch slots and puts finished rows in order. Department names are first replaced by
 * integer ranks, so that the slow comparison without case runs on distinct names only and rows are
 * compared by plain numbers. The sorts work on positions and move the rows once at the end, which
 * keeps rows with equal keys in their given order.
 */
#include "MemTables.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <tuple>

QString ClockSlot::text() const
{
    if (minutes < 0)
        return QString();
    // 495 minutes give 8 and 15, written as "08:15" with leading zeros.
    const int h = minutes / 60;
    const int m = minutes % 60;
    const QChar buf[5] = {QChar('0' + h / 10), QChar('0' + h % 10), QChar(':'), QChar('0' + m / 10),
                          QChar('0' + m % 10)};
    return QString(buf, 5);
}

namespace {

// Ranks of department names in case-insensitive order; names equal but for case share a rank.
std::vector<int> ranksOf(const std::vector<QString>& depts)
{
    // The hash tells case apart, so "Sales" and "sales" are two entries; the loop below gives both
    // the same rank. The 0 is a placeholder until then.
    QHash<QString, int> distinct;
    for (const QString& d : depts)
        distinct.insert(d, 0);
    QStringList names = distinct.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    int rank = -1;
    for (int i = 0; i < names.size(); ++i) {
        // The rank rises only where the name differs by more than case: "HR", "Sales", "sales" get
        // 0, 1, 1.
        if (i == 0 || names.at(i).compare(names.at(i - 1), Qt::CaseInsensitive) != 0)
            ++rank;
        distinct[names.at(i)] = rank;
    }
    std::vector<int> ranks;
    ranks.reserve(depts.size());
    for (const QString& d : depts)
        ranks.push_back(distinct.value(d));
    return ranks;
}

// keys[i] must belong to rows[i], with one key for each row.
template <typename Row, typename Key>
void sortByKeys(std::vector<Row>& rows, const std::vector<Key>& keys)
{
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    // Each position occurs once in order, so no row is read after it was moved.
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

// The member pointer is needed because the row types spell the department field differently.
template <typename Row>
std::vector<int> departmentRanks(const std::vector<Row>& rows, QString Row::*dept)
{
    std::vector<QString> depts;
    depts.reserve(rows.size());
    for (const Row& row : rows)
        depts.push_back(row.*dept);
    return ranksOf(depts);
}

} // namespace

// codes needs an entry for each department. Departments "b", "A", "a" with codes 1, 2, 1 give the
// positions 2, 1, 0.
std::vector<size_t> EmployeeOrder(const std::vector<QString>& depts, const std::vector<int>& codes, bool* keysDistinct)
{
    const std::vector<int> ranks = ranksOf(depts);
    std::vector<size_t> order(depts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const auto key = [&](size_t i) { return std::make_pair(ranks[i], codes[i]); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    if (keysDistinct) {
        *keysDistinct = true;
        // Sorting has brought equal keys together, so comparing neighbours finds any duplicate.
        for (size_t i = 1; i < order.size(); ++i)
            if (key(order[i - 1]) == key(order[i]))
                *keysDistinct = false;
    }
    return order;
}

void SortMemUClass(std::vector<MemUClass>& rows)
{
    const std::vector<int> ranks = departmentRanks(rows, &MemUClass::UDept);
    std::vector<std::tuple<int, int, qint64>> keys;
    keys.reserve(rows.size());
    // The keys are plain numbers, so they stay valid while the rows are moved; the Julian day puts
    // an employee's days in date order.
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(ranks[i], rows[i].UCode, rows[i].Day.toJulianDay());
    sortByKeys(rows, keys);
}

void SortMemStat(std::vector<MemStat>& rows)
{
    const std::vector<int> ranks = departmentRanks(rows, &MemStat::Udept);
    std::vector<std::tuple<int, int>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(ranks[i], rows[i].Ucode);
    sortByKeys(rows, keys);
}

void SortMemAbnor(std::vector<MemAbnor>& rows)
{
    const std::vector<int> ranks = departmentRanks(rows, &MemAbnor::Udept);
    std::vector<std::tuple<int, int, qint64>> keys;
    keys.reserve(rows.size());
    // Orders by the numeric begin, since Begintime is text and may not sort by time.
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(ranks[i], rows[i].Ucode, rows[i].BeginKey);
    sortByKeys(rows, keys);
}
