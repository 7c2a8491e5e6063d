#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClockPage;
class FlashDisk;
class PageContext;
class QComboBox;
class QGroupBox;
class QPushButton;
class QWidget;
class RemovableDrives;
struct FlashContext;

// The flash-disk group of the Time Clock page: the removable drives, the record and employee
// imports from the chosen one and the employee export to it. While one of them runs the
// program's busy flag FBusy is set, so the timed download, the terminal operations and the
// other flash-disk buttons do nothing and the window does not close.
class FlashPanel : public QObject
{
    Q_OBJECT
public:
    FlashPanel(PageContext& context, ClockPage& clock, QWidget* panel);
    ~FlashPanel() override;

    // Where the drives are found (tests give their own).
    void setDrives(std::unique_ptr<RemovableDrives> drives);

    QGroupBox* GB_UDisk = nullptr;
    QComboBox* C_U = nullptr;
    QPushButton* U_Refresh = nullptr;
    QPushButton* U_Record = nullptr;
    QPushButton* U_Backup = nullptr;
    QPushButton* U_Restore = nullptr;

public Q_SLOTS:
    // Fills the drive list and chooses the last drive; also run when the page is shown.
    void U_RefreshClick();
    void U_RecordClick();
    void U_BackupClick();
    void U_RestoreClick();

private:
    void buildControls(QWidget* panel);
    // The chosen drive, refreshing the list while it is empty; the notice when there is none.
    std::optional<QString> chosenDrive();
    // Runs a transfer on the chosen drive with the busy flag set; nothing while a job runs.
    void run(const std::function<void(const FlashDisk&, const FlashContext&)>& transfer);

    PageContext& m_ctx;
    ClockPage& m_clock;
    std::unique_ptr<RemovableDrives> m_drives;
};
