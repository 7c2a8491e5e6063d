#include "FrmUnitInfo.h"

#include "FormText.h"
#include "PageContext.h"
#include "TerminalCommands.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "Terminals.h"
#include "pages/ClockPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

FrmUnitInfo::FrmUnitInfo(PageContext& context, ClockPage& page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ctx(context), m_page(page)
{
    setObjectName(QStringLiteral("FrmUnitInfo"));
    setWindowTitle(QStringLiteral("Terminal information"));
    setFixedSize(400, 262);

    auto* group = new QGroupBox(QStringLiteral("Terminal Information"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(10, 8, 380, 200);

    const char* const labels[8] = {"Employees", "Fingerprints", "Passwords",        "Cards",
                                   "New Records", "Records",    "Firmware Version", "Serial Number"};
    for (int i = 0; i < 8; ++i) {
        const int column = i < 6 ? i % 2 : 0;
        const int line = i < 6 ? i / 2 : 3 + (i - 6);
        auto* label = new QLabel(QString::fromUtf8(labels[i]), group);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setReadOnly(true);
        edit->setText(i < 6 ? QStringLiteral("0") : QString());
        if (i < 6) {
            label->setGeometry(12 + column * 186, 24 + line * 34, 86, 22);
            edit->setGeometry(100 + column * 186, 24 + line * 34, 80, 22);
        } else {
            label->setGeometry(12, 24 + line * 34, 110, 22);
            edit->setGeometry(126, 24 + line * 34, 240, 22);
        }
        edits[std::size_t(i)] = edit;
    }

    S_Get = new QPushButton(QStringLiteral("Retrieve"), this);
    S_Get->setObjectName(QStringLiteral("S_Get"));
    S_Get->setGeometry(100, 220, 90, 30);
    S_Exit = new QPushButton(QStringLiteral("Cancel"), this);
    S_Exit->setObjectName(QStringLiteral("S_Exit"));
    S_Exit->setGeometry(210, 220, 90, 30);
    connect(S_Get, &QPushButton::clicked, this, &FrmUnitInfo::S_GetClick);
    connect(S_Exit, &QPushButton::clicked, this, &QDialog::reject);

    if (parent)
        move(parent->geometry().center() - rect().center());
}

void FrmUnitInfo::showEvent(QShowEvent* event)
{
    // Coming back from being minimised is no new opening: nothing is read again.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    ApplyLanguage(this, m_ctx.texts().file(), m_ctx.texts().settings().fontSet);
    QDialog::showEvent(event);
    // The information is read as soon as the dialog opens.
    S_GetClick();
}

void FrmUnitInfo::S_GetClick()
{
    for (QLineEdit* e : edits)
        e->clear();
    TerminalEntryList& list = m_ctx.terminals().list();
    const int row = list.firstCheckedRow();
    if (row < 0)
        return;
    const std::uint64_t id = list.entry(row).subItem(TerminalEntry::siTerminalId).toLongLong();
    TerminalLink& link = m_ctx.terminals().link();
    const QString failed = QStringLiteral("Failed to Receive the Terminal Information.");

    TerminalCounts counts;
    if (!GetTerminalCounts(link, id, counts)) {
        m_page.reportFailure(row, QStringLiteral("Msg5"), failed);
        return;
    }
    const std::int32_t shown[6] = {counts.Employees, counts.Fingerprints, counts.Passwords,
                                   counts.Cards,     counts.NewRecords,   counts.Records};
    for (int i = 0; i < 6; ++i)
        edits[std::size_t(i)]->setText(QString::number(shown[i]));
    list.markOnline(row, true);

    DeviceInfo info {};
    if (GetDeviceInfo(link, id, info)) {
        QString firmware;
        for (int i = 0; i < 8 && info[std::size_t(i)] != 0; ++i)
            firmware += QChar(info[std::size_t(i)]);
        edits[6]->setText(firmware);
    } else {
        m_page.reportFailure(row, QStringLiteral("Msg5"), failed);
    }

    QString serial;
    if (GetSerialNumber(link, id, serial))
        edits[7]->setText(serial);
    else
        m_page.reportFailure(row, QStringLiteral("Msg5"), failed);
}
