#pragma once

#include <QDialog>

#include <array>

class ClockPage;
class PageContext;
class QLineEdit;
class QPushButton;

// The terminal information dialog: six counts, firmware version and serial number of the ticked
// terminal, read over the link that is already open.
class FrmUnitInfo : public QDialog
{
    Q_OBJECT
public:
    FrmUnitInfo(PageContext& context, ClockPage& page, QWidget* parent = nullptr);

    // Edit1 .. Edit8
    std::array<QLineEdit*, 8> edits {};
    QPushButton* S_Get = nullptr;
    QPushButton* S_Exit = nullptr;

public Q_SLOTS:
    void S_GetClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PageContext& m_ctx;
    ClockPage& m_page;
};
