#include "MemTables.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <tuple>

QString ClockSlot::text() const
{
    if (minutes < 0)
        return QString();
    const int h = minutes / 60;
    const int m = minutes % 60;
    const QChar buf[5] = {QChar('0' + h / 10), QChar('0' + h % 10), QChar(':'), QChar('0' + m / 10),
                          QChar('0' + m % 10)};
    return QString(buf, 5);
}

namespace {

// Ranks of department names in case-insensitive order; names equal but for case share a rank.
template <typename Row>
std::vector<int> departmentRanks(const std::vector<Row>& rows, QString Row::*dept)
{
    QHash<QString, int> distinct;
    for (const Row& row : rows)
        distinct.insert(row.*dept, 0);
    QStringList names = distinct.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    int rank = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (i == 0 || names.at(i).compare(names.at(i - 1), Qt::CaseInsensitive) != 0)
            ++rank;
        distinct[names.at(i)] = rank;
    }
    std::vector<int> ranks;
    ranks.reserve(rows.size());
    for (const Row& row : rows)
        ranks.push_back(distinct.value(row.*dept));
    return ranks;
}

template <typename Row, typename Key>
void sortByKeys(std::vector<Row>& rows, const std::vector<Key>& keys)
{
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

} // namespace

void SortMemUClass(std::vector<MemUClass>& rows)
{
    const std::vector<int> ranks = departmentRanks(rows, &MemUClass::UDept);
    std::vector<std::tuple<int, int, qint64>> keys;
    keys.reserve(rows.size());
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
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(ranks[i], rows[i].Ucode, rows[i].BeginKey);
    sortByKeys(rows, keys);
}
