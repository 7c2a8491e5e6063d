#pragma once

#include "TerminalEntry.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CommLog;
class FrmMain;
class PeerServer;
class QDialog;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class ScsiDriveProvider;
class TerminalLink;
class TerminalRegistry;

// The Time Clock page: the terminal list with its add, modify and delete buttons, the progress
// memo and gauge, and the link to the terminal being served. The list's entries keep their nine
// sub-items in the item data (SubItemsRole), so operations read and change them through here.
class ClockPage : public QObject
{
    Q_OBJECT
public:
    static constexpr int SubItemsRole = 0x0100 + 1; // Qt::UserRole + 1

    ClockPage(FrmMain& main, QWidget* panel);
    ~ClockPage() override;

    // The navigation button selected this page.
    void pageSelected();

    // Fills the list from the registry (first show only; the list is not cleared).
    void LoadTerminalList();
    int CountCheckedTerminals() const;
    // Row of the first ticked entry, -1 when none.
    int firstCheckedRow() const;
    // Fills the link's current-terminal record from the entry of the row.
    void LoadCurrentTerminal(int row);

    int entryCount() const;
    TerminalEntry entry(int row) const;
    void setEntry(int row, const TerminalEntry& entry);
    void setSubItem(int row, TerminalEntry::SubItem subItem, const QString& text);
    void markOnline(int row, bool online);

    // The entry's firmware and model texts: read from the terminal once, then kept in the entry.
    // The firmware read also sets the current terminal's wide-name flag.
    bool GetFirmwareVersionCached(int row, std::uint64_t terminalId);
    bool GetTerminalModelCached(int row, std::uint64_t terminalId);

    // "[hh:mm:ss]" + text into the progress memo.
    void addMemoLine(const QString& text);
    // The progress gauge: empty with room for `maximum` steps, and a step forward.
    void resetGauge(int maximum);
    void advanceGauge(int step);
    // A dialog's failure: memo line with the current terminal's caption, the notice, the entry
    // marked offline.
    void reportFailure(int row, const QString& key, const QString& defaultText);

    TerminalLink& link();
    // The PC's server for terminals in client mode; rebuilds the link around it.
    void setPeerServer(PeerServer* server);
    TerminalRegistry registry() const;

    // Runs a modal dialog; tests replace it to drive the dialog without blocking.
    std::function<int(QDialog&)> execDialog;

    QListWidget* ListView1 = nullptr;
    QPushButton* T_Add = nullptr;
    QPushButton* T_Edit = nullptr;
    QPushButton* T_Del = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    // The group of the terminal operation buttons; they are added by the operations.
    QGroupBox* communicationGroup = nullptr;

public Q_SLOTS:
    void T_AddClick();
    void T_EditClick();
    void T_DelClick();

private:
    void buildControls();
    void appendEntry(const TerminalEntry& entry);
    void storeEntry(QListWidgetItem* item, const TerminalEntry& entry);
    QString commText(const char* key, const char* defaultText) const;

    FrmMain& m_main;
    QWidget* m_panel;
    std::unique_ptr<ScsiDriveProvider> m_drives;
    std::unique_ptr<CommLog> m_log;
    std::unique_ptr<TerminalLink> m_link;
    PeerServer* m_server = nullptr;
    int m_gaugeMax = 0;
};
