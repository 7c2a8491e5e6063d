#pragma once

#include "NetAddress.h"
#include "TerminalCommands.h"

#include <QDialog>

#include <array>

class ClockPage;
class PageContext;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The terminal network dialog: shows the settings read from the ticked terminal and writes the
// ticked ones back over the open link.
class FrmNetInfo : public QDialog
{
    Q_OBJECT
public:
    // `config` is the record read from the terminal; a successful write leaves the sent values in it.
    FrmNetInfo(PageContext& context, ClockPage& page, NetConfig& config, QWidget* parent = nullptr);

    std::array<QCheckBox*, 6> boxes {};  // CB1 .. CB6
    std::array<QLineEdit*, 5> edits {};  // Edit1 .. Edit5
    QComboBox* CB6_Flag = nullptr;
    QPushButton* S_OK = nullptr;
    QPushButton* S_Exit = nullptr;

public Q_SLOTS:
    void S_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void boxClicked(int index);

    PageContext& m_ctx;
    ClockPage& m_page;
    NetConfig& m_config;
    MacPrefix m_prefix;
};
