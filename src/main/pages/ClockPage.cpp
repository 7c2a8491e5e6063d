#include "ClockPage.h"

#include "Clock.h"
#include "CommLog.h"
#include "FrmMain.h"
#include "ProgressLine.h"
#include "SafeFormat.h"
#include "SgIoDevice.h"
#include "TerminalForm.h"
#include "TerminalLink.h"
#include "TerminalOperations.h"
#include "TerminalRegistry.h"
#include "DataModule.h"
#include "dialogs/FrmNew.h"
#include "clock/TerminalIcons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace {

const QString kCommResource = QStringLiteral("CommResource");

} // namespace

ClockPage::ClockPage(FrmMain& main, QWidget* panel)
    : QObject(panel), m_main(main), m_panel(panel), m_drives(std::make_unique<SgIoDriveProvider>())
{
    execDialog = [](QDialog& d) { return d.exec(); };
    m_log = std::make_unique<CommLog>(m_main.appDir(), *m_main.services().clock);
    setPeerServer(nullptr);
    buildControls();
}

ClockPage::~ClockPage() = default;

void ClockPage::buildControls()
{
    auto* listGroup = new QGroupBox(QStringLiteral("Terminal List"), m_panel);
    listGroup->setObjectName(QStringLiteral("GB_TerminalList"));
    listGroup->setGeometry(8, 4, 440, 300);

    ListView1 = new QListWidget(listGroup);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(8, 20, 424, 236);
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(48, 48));
    ListView1->setGridSize(QSize(100, 80));
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setWrapping(true);
    ListView1->setWordWrap(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const auto button = [&](QPushButton*& b, const char* name, const char* caption, int x) {
        b = new QPushButton(QString::fromUtf8(caption), listGroup);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 262, 132, 30);
    };
    button(T_Add, "T_Add", "Add     Terminal", 16);
    button(T_Edit, "T_Edit", "Modify Terminal", 154);
    button(T_Del, "T_Del", "Delete Terminal", 292);
    connect(T_Add, &QPushButton::clicked, this, &ClockPage::T_AddClick);
    connect(T_Edit, &QPushButton::clicked, this, &ClockPage::T_EditClick);
    connect(T_Del, &QPushButton::clicked, this, &ClockPage::T_DelClick);

    // Room for the operation buttons and, below it, the flash-disk group.
    communicationGroup = new QGroupBox(QStringLiteral("Terminal Communication"), m_panel);
    communicationGroup->setObjectName(QStringLiteral("GB_Communication"));
    communicationGroup->setGeometry(456, 4, 440, 160);

    auto* progress = new QGroupBox(QStringLiteral("Progress"), m_panel);
    progress->setObjectName(QStringLiteral("GB_Progress"));
    progress->setGeometry(8, 310, 888, 172);
    Memo1 = new QPlainTextEdit(progress);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 20, 872, 112);
    Memo1->setReadOnly(true);
    Gauge1 = new QProgressBar(progress);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(8, 138, 872, 24);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setFormat(QStringLiteral("%p%"));
}

void ClockPage::pageSelected() {}

void ClockPage::resetGauge(int maximum)
{
    // A range of 0..0 would show Qt's busy animation; an empty bar is what is meant.
    m_gaugeMax = qMax(0, maximum);
    Gauge1->setRange(0, qMax(1, m_gaugeMax));
    Gauge1->setValue(0);
}

void ClockPage::advanceGauge(int step)
{
    if (m_gaugeMax == 0)
        return;
    Gauge1->setValue(qMin(m_gaugeMax, Gauge1->value() + step));
}

QString ClockPage::commText(const char* key, const char* defaultText) const
{
    return m_main.text(kCommResource, QLatin1String(key), QString::fromUtf8(defaultText));
}

TerminalLink& ClockPage::link()
{
    return *m_link;
}

void ClockPage::setPeerServer(PeerServer* server)
{
    m_server = server;
    TerminalLinkSettings settings;
    TMachineInfo current;
    if (m_link) {
        settings = m_link->settings();
        current = m_link->CurrentTerminal;
    }
    m_link = std::make_unique<TerminalLink>(*m_log, m_drives.get(), m_server, settings);
    m_link->CurrentTerminal = current;
    m_link->setPump([] { QCoreApplication::processEvents(); });
}

TerminalRegistry ClockPage::registry() const
{
    return TerminalRegistry(m_main.dm().db());
}

void ClockPage::storeEntry(QListWidgetItem* item, const TerminalEntry& e)
{
    item->setText(e.caption);
    item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    item->setData(SubItemsRole, e.subItems);
    item->setIcon(TerminalListIcon(e.image()));
}

void ClockPage::appendEntry(const TerminalEntry& e)
{
    auto* item = new QListWidgetItem(ListView1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    storeEntry(item, e);
}

int ClockPage::entryCount() const
{
    return ListView1->count();
}

TerminalEntry ClockPage::entry(int row) const
{
    TerminalEntry e;
    const QListWidgetItem* item = ListView1->item(row);
    if (!item)
        return e;
    e.caption = item->text();
    e.checked = item->checkState() == Qt::Checked;
    const QStringList sub = item->data(SubItemsRole).toStringList();
    for (int i = 0; i < TerminalEntry::SubItemCount; ++i)
        e.subItems[i] = sub.value(i);
    return e;
}

void ClockPage::setEntry(int row, const TerminalEntry& e)
{
    if (QListWidgetItem* item = ListView1->item(row))
        storeEntry(item, e);
}

void ClockPage::setSubItem(int row, TerminalEntry::SubItem subItem, const QString& text)
{
    TerminalEntry e = entry(row);
    e.setSubItem(subItem, text);
    setEntry(row, e);
}

void ClockPage::markOnline(int row, bool online)
{
    TerminalEntry e = entry(row);
    e.markOnline(online);
    setEntry(row, e);
}

void ClockPage::LoadTerminalList()
{
    m_log->setEnabled(m_main.settings().enableLog);
    QVector<TerminalRow> rows;
    registry().loadAll(rows);
    for (const TerminalRow& row : rows)
        appendEntry(EntryFromRow(row));
}

int ClockPage::CountCheckedTerminals() const
{
    int n = 0;
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->checkState() == Qt::Checked)
            ++n;
    return n;
}

int ClockPage::firstCheckedRow() const
{
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->checkState() == Qt::Checked)
            return i;
    return -1;
}

void ClockPage::LoadCurrentTerminal(int row)
{
    ::LoadCurrentTerminal(entry(row), m_link->CurrentTerminal);
}

bool ClockPage::GetFirmwareVersionCached(int row, std::uint64_t terminalId)
{
    QString firmware = entry(row).subItem(TerminalEntry::siFirmware);
    if (!::GetFirmwareVersionCached(*m_link, firmware, terminalId))
        return false;
    setSubItem(row, TerminalEntry::siFirmware, firmware);
    return true;
}

bool ClockPage::GetTerminalModelCached(int row, std::uint64_t terminalId)
{
    QString model = entry(row).subItem(TerminalEntry::siModel);
    if (!::GetTerminalModelCached(*m_link, model, terminalId))
        return false;
    setSubItem(row, TerminalEntry::siModel, model);
    return true;
}

void ClockPage::addMemoLine(const QString& text)
{
    Memo1->appendPlainText(ProgressLine(m_main.services().clock->now().time(), text));
}

void ClockPage::reportFailure(int row, const QString& key, const QString& defaultText)
{
    const QString text = m_main.text(kCommResource, key, defaultText);
    addMemoLine(m_link->CurrentTerminal.Caption + text);
    m_main.notice(text);
    markOnline(row, false);
}

void ClockPage::T_AddClick()
{
    FrmNew dialog(m_main, registry(), m_main.window());
    const QString next = registry().proposeNextNumber();
    dialog.setFields(next, next, next, lmUsb, QString());
    if (execDialog(dialog) == QDialog::Accepted)
        appendEntry(EntryFromRow(dialog.savedRow()));
}

void ClockPage::T_EditClick()
{
    if (CountCheckedTerminals() != 1) {
        m_main.notice(commText("Msg2", "Please select one terminal!"));
        return;
    }
    const int row = firstCheckedRow();
    const TerminalEntry e = entry(row);
    FrmNew dialog(m_main, registry(), m_main.window());
    const int mode = e.subItem(TerminalEntry::siLinkMode).toInt();
    dialog.setFields(e.subItem(TerminalEntry::siNumber), e.subItem(TerminalEntry::siTerminalId),
                     e.subItem(TerminalEntry::siName), mode,
                     mode == lmLanServer ? e.subItem(TerminalEntry::siIpAddress) : QString());
    dialog.setModifyMode();
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    TerminalEntry changed = entry(row);
    UpdateEntryFromRow(changed, dialog.savedRow());
    setEntry(row, changed);
}

void ClockPage::T_DelClick()
{
    if (CountCheckedTerminals() == 0) {
        m_main.notice(commText("Msg1", "Have not select the terminal!"));
        return;
    }
    QString list = QStringLiteral("\r\n");
    for (int i = 0; i < entryCount(); ++i)
        if (ListView1->item(i)->checkState() == Qt::Checked)
            list += ListView1->item(i)->text() + QStringLiteral("\r\n");
    const QString pattern =
        commText("Msg0", "This operation will deal with the selected machine:%sAre you sure to continue?");
    if (!m_main.question(SafeFormat(pattern, {list})))
        return;
    TerminalRegistry reg = registry();
    for (int i = entryCount() - 1; i >= 0; --i) {
        QCoreApplication::processEvents();
        QListWidgetItem* item = ListView1->item(i);
        if (!item || item->checkState() != Qt::Checked)
            continue;
        // A refused delete keeps the entry, so the list never shows less than the table holds.
        if (!reg.remove(entry(i).subItem(TerminalEntry::siNumber))) {
            m_main.notice(reg.lastError(), Prompts::Icon::Stop);
            return;
        }
        delete ListView1->takeItem(i);
    }
}
