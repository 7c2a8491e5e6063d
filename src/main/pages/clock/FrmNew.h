#pragma once

#include "TerminalRegistry.h"

#include <QDialog>

class PageContext;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The terminal dialog: adds a terminal, or modifies one when the number is read-only.
class FrmNew : public QDialog
{
    Q_OBJECT
public:
    FrmNew(PageContext& context, TerminalRegistry registry, QWidget* parent = nullptr);

    void setFields(const QString& number, const QString& terminalId, const QString& name, int linkMode,
                   const QString& ipAddress);
    void setModifyMode();
    bool isModifyMode() const;
    // The row as stored by the last successful OK.
    TerminalRow savedRow() const { return m_saved; }

    QLineEdit* E_ID = nullptr;
    QLineEdit* E_SID = nullptr;
    QLineEdit* E_Name = nullptr;
    QRadioButton* RB1 = nullptr;
    QRadioButton* RB2 = nullptr;
    QRadioButton* RB3 = nullptr;
    QLineEdit* E_IP = nullptr;
    QPushButton* S_OK = nullptr;
    QPushButton* S_Exit = nullptr;

public Q_SLOTS:
    void RB2Click();
    void S_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString text(const char* key, const char* defaultText) const;

    PageContext& m_ctx;
    TerminalRegistry m_registry;
    TerminalRow m_saved;
};
