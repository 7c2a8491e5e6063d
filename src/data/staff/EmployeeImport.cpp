#include "EmployeeImport.h"

#include "DatabaseFiles.h"
#include "Departments.h"
#include "Schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMaxId = std::numeric_limits<qint32>::max(); // Userid is a 32-bit column

struct Stored {
    QString name;
    QString dept; // its department's name, or the company name
};

QVariant textOrNull(const QString& value)
{
    return value.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

// Writes of one stretch of rows share a transaction (one flush to disk); each row has a
// savepoint of its own, so a refused row leaves the others (PostgreSQL would otherwise abort
// the whole transaction on the first refusal).
class Batch
{
public:
    explicit Batch(QSqlDatabase& db) : m_db(db) {}
    ~Batch() { commit(); }
    void begin()
    {
        if (!m_open)
            m_open = m_db.transaction();
    }
    void commit()
    {
        if (m_open && !m_db.commit())
            m_db.rollback();
        m_open = false;
    }
    // Runs one row's writes under a savepoint; false (and undone) when the database refuses.
    bool row(const std::function<bool(QSqlQuery&)>& work, QString* error)
    {
        begin();
        QSqlQuery q(m_db);
        if (m_open)
            q.exec(QStringLiteral("SAVEPOINT import_row"));
        const bool ok = work(q);
        if (!ok && error)
            *error = q.lastError().text();
        if (m_open) {
            if (!ok)
                q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT import_row"));
            q.exec(QStringLiteral("RELEASE SAVEPOINT import_row"));
        }
        return ok;
    }

private:
    QSqlDatabase& m_db;
    bool m_open = false;
};

} // namespace

std::optional<qint64> EmployeeImport::idOf(const Workbook::Cell& cell)
{
    qint64 id = 0;
    if (cell.type == Workbook::CellType::Number) {
        if (!std::isfinite(cell.number) || cell.number != std::floor(cell.number) || cell.number < 1 || cell.number > double(kMaxId))
            return std::nullopt;
        id = qint64(cell.number);
    } else if (cell.type == Workbook::CellType::Text) {
        static const QRegularExpression digits(QStringLiteral("^\\+?([0-9]{1,15})(\\.0*)?$"));
        const QRegularExpressionMatch m = digits.match(cell.text.trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        id = m.captured(1).toLongLong();
    } else {
        return std::nullopt;
    }
    if (id < 1 || id > kMaxId)
        return std::nullopt;
    return id;
}

ImportTotals EmployeeImport::importFile(const QString& path, const Ask& ask, const std::function<void()>& eachRow)
{
    if (IsDatabaseFile(m_db, path)) {
        ImportTotals totals;
        totals.failed = true;
        totals.error = QStringLiteral("The file is the program's database.");
        return totals;
    }
    Workbook::Limits limits;
    limits.maxRows = kMaxRows + 1; // the title row and the employees
    limits.maxColumns = 3;
    const Workbook::Result read = Workbook::readFirstSheet(path, limits);
    if (!read.ok()) {
        ImportTotals totals;
        totals.failed = true;
        totals.error = read.detail;
        return totals;
    }
    return importSheet(read.sheet, ask, eachRow);
}

ImportTotals EmployeeImport::importSheet(const Workbook::Sheet& sheet, const Ask& ask, const std::function<void()>& eachRow)
{
    ImportTotals totals;

    // What is stored, kept up to date with every row written, so a second row of one ID is
    // compared with what its first row wrote.
    QHash<qint64, Stored> stored;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT u.Userid, u.Name, d.DeptName FROM Userinfo u LEFT JOIN Dept d ON d.Deptid=u.Deptid"))) {
            totals.failed = true;
            totals.error = q.lastError().text();
            return totals;
        }
        while (q.next()) {
            const QString dept = q.value(2).toString();
            stored.insert(q.value(0).toLongLong(), {q.value(1).toString(), dept.isEmpty() ? m_company : dept});
        }
    }
    QList<Department> departments;
    if (!Departments(m_db).list(&departments, &totals.error)) {
        totals.failed = true;
        return totals;
    }

    enum class Standing { Ask, OverwriteAll, SkipAll } standing = Standing::Ask;
    Batch batch(m_db);
    const int lastRow = std::min<int>(kMaxRows + 1, int(sheet.rows.size()));
    for (int row = 2; row <= lastRow; ++row) {
        if (eachRow)
            eachRow();
        const Workbook::Cell& idCell = sheet.cell(row, 1);
        if (idCell.toText().isEmpty())
            break;
        ++totals.total;
        const std::optional<qint64> id = idOf(idCell);
        if (!id)
            continue; // read, not imported
        const QString name = Schema::fit(QStringLiteral("Userinfo"), QStringLiteral("Name"), sheet.cell(row, 2).toText());
        const QString deptText = Schema::fit(QStringLiteral("Dept"), QStringLiteral("DeptName"), sheet.cell(row, 3).toText());
        // An empty department and the company name both mean no department.
        const QString deptShown = deptText.isEmpty() ? m_company : deptText;

        const auto found = stored.constFind(*id);
        const bool exists = found != stored.constEnd();
        if (exists) {
            if (found->name == name && found->dept == deptShown) {
                ++totals.succeeded;
                continue;
            }
            if (standing == Standing::SkipAll)
                continue;
            if (standing == Standing::Ask) {
                batch.commit(); // nothing stays unwritten while the question waits
                const ImportAnswer answer = ask ? ask({*id, found->name + u';' + found->dept, name + u';' + deptShown})
                                                : ImportAnswer::Skip;
                if (answer == ImportAnswer::OverwriteAll)
                    standing = Standing::OverwriteAll;
                else if (answer == ImportAnswer::SkipAll)
                    standing = Standing::SkipAll;
                if (answer == ImportAnswer::Skip || answer == ImportAnswer::SkipAll)
                    continue;
            }
        }

        // The department: a department of that name, none for an empty text or the company
        // name, otherwise a new department of that name.
        int deptId = Departments::kNone;
        QString deptName;
        if (!deptText.isEmpty()) {
            for (const Department& d : departments)
                if (d.name.compare(deptText, Qt::CaseInsensitive) == 0) {
                    deptId = d.id;
                    deptName = d.name;
                    break;
                }
            if (deptId == Departments::kNone && deptText != m_company) {
                QString error;
                int newId = Departments::kNone;
                batch.row([&](QSqlQuery&) { return (newId = Departments(m_db).add(deptText, &error)) != Departments::kNone; },
                          nullptr);
                if (newId == Departments::kNone) {
                    totals.failed = true;
                    totals.error = error;
                    break;
                }
                departments.append({newId, deptText});
                deptId = newId;
                deptName = deptText;
                totals.departmentsCreated = true;
            }
        }

        const bool written = batch.row(
            [&](QSqlQuery& q) {
                q.prepare(exists ? QStringLiteral("UPDATE Userinfo SET Name=?, Deptid=? WHERE Userid=?")
                                 : QStringLiteral("INSERT INTO Userinfo (Name, Deptid, Userid) VALUES (?, ?, ?)"));
                q.addBindValue(textOrNull(name));
                q.addBindValue(deptId);
                q.addBindValue(*id);
                return q.exec() && q.numRowsAffected() == 1;
            },
            &totals.error);
        if (!written)
            continue; // refused: read, not counted
        ++totals.succeeded;
        stored.insert(*id, {name, deptName.isEmpty() ? m_company : deptName});
    }
    batch.commit();
    return totals;
}
