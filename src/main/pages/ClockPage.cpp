/*
 * Builds the terminal page (tick list, three buttons, progress text and gauge) and handles adding,
 * modifying and deleting terminals. Modify and delete act on the ticked entries, not on the
 * highlighted ones. The list entry is changed only after the dialog was accepted or the registry
 * removed the row, and the view follows through the list model it shares with the rest of the
 * program. LoadTerminalList fills the list, while the gauge and memo methods report the progress
 * of an operation.
 */
#include "ClockPage.h"

#include "Clock.h"
#include "CommLog.h"
#include "PageContext.h"
#include "ProgressLine.h"
#include "SafeFormat.h"
#include "TerminalForm.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalListModel.h"
#include "TerminalRegistry.h"
#include "Terminals.h"
#include "clock/FrmNew.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

ClockPage::ClockPage(PageContext& context, QWidget* panel)
    : QObject(panel), m_ctx(context), m_panel(panel), m_list(context.terminals().list())
{
    // Both terminal dialogs are run through this function, so replacing it changes how they are
    // answered without touching the handlers.
    execDialog = [](QDialog& d) { return d.exec(); };
    buildControls();
}

void ClockPage::buildControls()
{
    auto* listGroup = new QGroupBox(QStringLiteral("Terminal List"), m_panel);
    listGroup->setObjectName(QStringLiteral("GB_TerminalList"));
    listGroup->setGeometry(8, 4, 440, 300);

    ListView1 = new QListView(listGroup);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(8, 20, 424, 236);
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(48, 48));
    ListView1->setGridSize(QSize(100, 80));
    ListView1->setMovement(QListView::Static);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setWrapping(true);
    ListView1->setWordWrap(true);
    // Highlighting several entries is only a view matter; the button handlers look at the ticks.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not own the model, which belongs to the terminals object of the context.
    ListView1->setModel(&m_ctx.terminals().listModel());

    // The button is stored through the reference to the member pointer. Buttons are 132 wide and
    // start 138 apart (16, 154, 292), which leaves gaps of 6.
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
    GB_Communication = new QGroupBox(QStringLiteral("Terminal Communication"), m_panel);
    GB_Communication->setObjectName(QStringLiteral("GB_Communication"));
    GB_Communication->setGeometry(456, 4, 440, 160);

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
    // A maximum of 0 gives the range 0 to 1 at value 0, while m_gaugeMax stays 0 and tells
    // advanceGauge that there is nothing to count.
    Gauge1->setRange(0, qMax(1, m_gaugeMax));
    Gauge1->setValue(0);
}

void ClockPage::advanceGauge(int step)
{
    if (m_gaugeMax == 0)
        return;
    // QProgressBar ignores a value beyond its range, so without the limit the last step could be
    // lost: at 8 of 10, a step of 5 gives 10 instead of staying at 8.
    Gauge1->setValue(qMin(m_gaugeMax, Gauge1->value() + step));
}

TerminalRegistry ClockPage::registry() const
{
    return TerminalRegistry(m_ctx.db());
}

void ClockPage::LoadTerminalList()
{
    m_ctx.terminals().log().setEnabled(m_ctx.texts().settings().enableLog);
    QVector<TerminalRow> rows;
    registry().loadAll(rows);
    // Rows are added to whatever the list already holds, so the list should be empty when this
    // runs.
    for (const TerminalRow& row : rows)
        m_list.append(EntryFromRow(row));
}

void ClockPage::addMemoLine(const QString& text)
{
    Memo1->appendPlainText(ProgressLine(m_ctx.clock().now().time(), text));
}

void ClockPage::reportFailure(int row, const QString& key, const QString& defaultText)
{
    const QString text = m_ctx.texts().text(QStringLiteral("CommResource"), key, defaultText);
    // The caption comes from the link's current terminal and not from row, so the link must still
    // be set to the terminal that row stands for. The notice shows the text without the caption.
    addMemoLine(m_ctx.terminals().link().CurrentTerminal.Caption + text);
    m_ctx.notice(text);
    m_list.markOnline(row, false);
}

void ClockPage::T_AddClick()
{
    FrmNew dialog(m_ctx, registry(), m_panel->window());
    const QString next = registry().proposeNextNumber();
    // The proposed number serves as number, terminal id and name at once. A USB terminal is the
    // default, so the address is empty.
    dialog.setFields(next, next, next, lmUsb, QString());
    if (execDialog(dialog) == QDialog::Accepted)
        m_list.append(EntryFromRow(dialog.savedRow()));
}

void ClockPage::T_EditClick()
{
    // Exactly one tick is required; none and two or more get the same notice.
    if (m_list.CountCheckedTerminals() != 1) {
        m_ctx.notice(m_ctx.texts().commText("Msg2", "Please select one terminal!"));
        return;
    }
    const int row = m_list.firstCheckedRow();
    const TerminalEntry e = m_list.entry(row);
    FrmNew dialog(m_ctx, registry(), m_panel->window());
    const int mode = e.subItem(TerminalEntry::siLinkMode).toInt();
    // The address is passed on only for the LAN server mode; for the other modes the dialog starts
    // with an empty one.
    dialog.setFields(e.subItem(TerminalEntry::siNumber), e.subItem(TerminalEntry::siTerminalId),
                     e.subItem(TerminalEntry::siName), mode,
                     mode == lmLanServer ? e.subItem(TerminalEntry::siIpAddress) : QString());
    dialog.setModifyMode();
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    // The entry is read again because events ran while the dialog was open; using the earlier copy
    // could undo a change made meanwhile.
    TerminalEntry changed = m_list.entry(row);
    UpdateEntryFromRow(changed, dialog.savedRow());
    m_list.setEntry(row, changed);
}

void ClockPage::T_DelClick()
{
    if (m_list.CountCheckedTerminals() == 0) {
        m_ctx.notice(m_ctx.texts().commText("Msg1", "Have not select the terminal!"));
        return;
    }
    const QString pattern =
        m_ctx.texts().commText("Msg0", "This operation will deal with the selected machine:%sAre you sure to continue?");
    if (!m_ctx.question(SafeFormat(pattern, {m_list.checkedCaptions()})))
        return;
    // One registry object serves the whole loop, since lastError has to be asked of the object
    // whose remove failed.
    TerminalRegistry reg = registry();
    // Going backwards keeps the remaining row numbers valid. Going forwards with rows 1 and 2
    // ticked, removing row 1 would move row 2 to 1 and the loop would pass over it.
    for (int i = m_list.entryCount() - 1; i >= 0; --i) {
        QCoreApplication::processEvents();
        // The events just processed may have shortened the list or changed a tick, so both are
        // checked again, the row number first.
        if (i >= m_list.entryCount() || !m_list.entry(i).checked)
            continue;
        // A refused delete keeps the entry, so the list never shows less than the table holds.
        if (!reg.remove(m_list.entry(i).subItem(TerminalEntry::siNumber))) {
            m_ctx.notice(reg.lastError(), Prompts::Icon::Stop);
            // The run ends at the first refusal: terminals already deleted stay deleted, and the
            // rest keep their entries.
            return;
        }
        m_list.remove(i);
    }
}
