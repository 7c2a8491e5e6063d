#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PageContext;
class QWidget;

// The report page's hidden punch import (M_In, shown by the code word): clock records read from
// a workbook's first sheet into table Checkinout.
class ReportImport : public QObject
{
    Q_OBJECT
public:
    ReportImport(PageContext& context, QWidget* panel);

    void M_InClick();

    // The open dialog, replaceable by tests; an empty text when cancelled.
    std::function<QString(const QString& filter)> chooseImportFile;

private:
    PageContext& m_ctx;
    QWidget* m_panel;
};
