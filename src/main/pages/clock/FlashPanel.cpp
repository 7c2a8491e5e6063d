#include "FlashPanel.h"

#include "FlashContext.h"
#include "FlashDisk.h"
#include "FlashEmployeeExport.h"
#include "FlashEmployeeImport.h"
#include "FlashEmployees.h"
#include "FlashRecordImport.h"
#include "EmployeeListModel.h"
#include "Headcount.h"
#include "PageContext.h"
#include "RemovableDrives.h"
#include "TemplateFolder.h"
#include "TerminalEmployees.h"
#include "TerminalUserRecord.h"
#include "pages/ClockPage.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

FlashPanel::FlashPanel(PageContext& context, ClockPage& clock, QWidget* panel)
    : QObject(panel), m_ctx(context), m_clock(clock), m_drives(std::make_unique<SystemRemovableDrives>())
{
    buildControls(panel);
}

FlashPanel::~FlashPanel() = default;

void FlashPanel::setDrives(std::unique_ptr<RemovableDrives> drives)
{
    m_drives = std::move(drives);
}

void FlashPanel::buildControls(QWidget* panel)
{
    auto* group = GB_UDisk = new QGroupBox(QStringLiteral("U Disk Management"), panel);
    group->setObjectName(QStringLiteral("GB_UDisk"));
    group->setGeometry(456, 168, 440, 136);

    auto* label = new QLabel(QStringLiteral("U Disk"), group);
    label->setObjectName(QStringLiteral("L_U"));
    label->setGeometry(8, 24, 56, 24);
    C_U = new QComboBox(group);
    C_U->setObjectName(QStringLiteral("C_U"));
    C_U->setGeometry(64, 22, 250, 26);
    label->setBuddy(C_U);

    const auto button = [&](QPushButton*& b, const char* name, const char* caption, const QRect& geometry,
                            void (FlashPanel::*click)()) {
        b = new QPushButton(QString::fromUtf8(caption), group);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        connect(b, &QPushButton::clicked, this, click);
    };
    button(U_Refresh, "U_Refresh", "Refresh", QRect(322, 20, 110, 30), &FlashPanel::U_RefreshClick);
    button(U_Record, "U_Record", "Read Records from U Disk", QRect(8, 58, 208, 30), &FlashPanel::U_RecordClick);
    button(U_Backup, "U_Backup", "Restore Employee from U Disk", QRect(222, 58, 208, 30), &FlashPanel::U_BackupClick);
    button(U_Restore, "U_Restore", "Backup Employee to U Disk", QRect(8, 94, 208, 30), &FlashPanel::U_RestoreClick);
}

void FlashPanel::U_RefreshClick()
{
    if (m_ctx.busy().any())
        return;
    C_U->clear();
    C_U->addItems(m_drives ? m_drives->mountedDrives() : QStringList());
    C_U->setCurrentIndex(C_U->count() - 1);
}

std::optional<QString> FlashPanel::chosenDrive()
{
    if (C_U->currentText().isEmpty())
        U_RefreshClick();
    const QString chosen = C_U->currentText();
    // A drive taken out since the list was made leaves its empty mount folder behind on the
    // PC's own disk: reading or writing there would report a transfer that never reached it.
    const bool stillThere = !chosen.isEmpty() && m_drives && m_drives->mountedDrives().contains(chosen);
    if (!stillThere) {
        if (!chosen.isEmpty())
            U_RefreshClick();
        m_ctx.notice(m_ctx.texts().commText("Msg40", FlashText::NoDisk));
        return std::nullopt;
    }
    return chosen;
}

void FlashPanel::run(const std::function<void(const FlashDisk&, const FlashContext&)>& transfer)
{
    if (m_ctx.busy().any())
        return;
    const auto drive = chosenDrive();
    if (!drive)
        return;
    const auto busy = m_ctx.busy().tryTake();
    if (!busy)
        return;

    QSqlDatabase db = m_ctx.db();
    SqlTerminalEmployees employees(db);
    SqlFlashEmployees flashEmployees(db);
    TemplateFolder templates(m_ctx.appDir());
    const TerminalCodePage codePage(TerminalCodePage::configuredName(m_ctx.appDir()));
    FlashContext c;
    c.transfer.employees = &employees;
    c.transfer.templates = &templates;
    c.transfer.codePage = &codePage;
    c.transfer.memo = ProgressMemo {[this](const QString& line) { m_clock.Memo1->appendPlainText(line); }, &m_ctx.clock(),
                                    &m_ctx.texts().file()};
    c.transfer.gauge = ProgressGauge {[this](int max) { m_clock.resetGauge(max); },
                                      [this](int step) { m_clock.advanceGauge(step); }};
    c.transfer.pump = [] { QCoreApplication::processEvents(); };
    c.transfer.busyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QApplication::restoreOverrideCursor();
    };
    c.transfer.notice = [this](const QString& text) { m_ctx.notice(text); };
    c.flashEmployees = &flashEmployees;
    c.database = db;
    c.clearMemo = [this] { m_clock.Memo1->clear(); };
    c.dateTimeText = [this](const QDateTime& t) { return t.toString(m_ctx.formats().dateTimeFmt); };
    c.employeesChanged = [this] {
        m_ctx.headcount().CheckEmployeeLimit();
        m_ctx.employees().close();
    };
    transfer(FlashDisk(*drive), c);
}

void FlashPanel::U_RecordClick()
{
    run([](const FlashDisk& disk, const FlashContext& c) { ReadFlashDiskRecords(disk, c); });
}

void FlashPanel::U_BackupClick()
{
    run([](const FlashDisk& disk, const FlashContext& c) { RestoreEmployeesFromFlashDisk(disk, c); });
}

void FlashPanel::U_RestoreClick()
{
    run([](const FlashDisk& disk, const FlashContext& c) { BackupEmployeesToFlashDisk(disk, c); });
}
