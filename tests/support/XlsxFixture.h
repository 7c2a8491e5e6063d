#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// A small zipped XML workbook written part by part, for tests of the reading side. Cell values:
// numbers, text (shared strings; inline strings with setInlineStrings), booleans, QDate (the
// built-in date format), QDateTime (a format of the file's own, "yyyy-mm-dd hh:mm:ss") and
// QTime (its own "h:mm:ss AM/PM"); an invalid QVariant leaves the cell out.
class XlsxFixture
{
public:
    using Row = QVariantList;

    void addSheet(const QString& name, const QList<Row>& rows);
    void setActiveTab(int tab) { m_activeTab = tab; }
    void setDate1904(bool on) { m_date1904 = on; }
    void setInlineStrings(bool on) { m_inline = on; }
    // Replaces a part (or adds one) as it is, e.g. "xl/worksheets/sheet1.xml"; an empty value
    // leaves the part out.
    void setPart(const QString& name, const QByteArray& bytes) { m_overrides.insert(name, bytes); }

    QMap<QString, QByteArray> parts() const;
    bool save(const QString& path) const;

    // Writes any set of parts as a zip archive (deflated).
    static bool writeZip(const QString& path, const QMap<QString, QByteArray>& parts);

private:
    struct SheetData {
        QString name;
        QList<Row> rows;
    };
    QList<SheetData> m_sheets;
    int m_activeTab = -1;
    bool m_date1904 = false;
    bool m_inline = false;
    QMap<QString, QByteArray> m_overrides;
};
