#include "FrmNetInfo.h"

#include "FormText.h"
#include "PageContext.h"
#include "NetConfigForm.h"
#include "TerminalKeyFilter.h"
#include "TerminalLink.h"
#include "TerminalList.h"
#include "TerminalRegistry.h"
#include "Terminals.h"
#include "pages/ClockPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString kFrmNetInfo = QStringLiteral("FrmNetInfo");

} // namespace

FrmNetInfo::FrmNetInfo(PageContext& context, ClockPage& page, NetConfig& config, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ctx(context), m_page(page), m_config(config),
      m_prefix(ReadMacPrefix(context.appDir()))
{
    setObjectName(kFrmNetInfo);
    setWindowTitle(QStringLiteral("Set the terminal's IP configuration"));
    setFixedSize(380, 300);

    auto* group = new QGroupBox(QStringLiteral("IP configuration"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(10, 8, 360, 236);

    const char* const captions[6] = {"IP address", "Default gateway", "Sub mask", "MAC address", "Server IP address",
                                     "Work mode"};
    for (int i = 0; i < 6; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(captions[i]), group);
        box->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        box->setGeometry(12, 24 + i * 34, 140, 22);
        connect(box, &QCheckBox::clicked, this, [this, i] { boxClicked(i); });
        boxes[std::size_t(i)] = box;
        if (i < 5) {
            auto* edit = new QLineEdit(group);
            edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
            edit->setGeometry(160, 24 + i * 34, 186, 22);
            edit->setMaxLength(i == NetConfigForm::Mac ? 17 : 15);
            edit->setReadOnly(true);
            edits[std::size_t(i)] = edit;
        }
    }
    CB6_Flag = new QComboBox(group);
    CB6_Flag->setObjectName(QStringLiteral("CB6_Flag"));
    CB6_Flag->setGeometry(160, 24 + 5 * 34, 186, 22);
    CB6_Flag->addItems({QStringLiteral("Server Mode"), QStringLiteral("Client Mode")});
    CB6_Flag->setEnabled(false);

    for (int i : {0, 1, 2, 4})
        new TerminalKeyFilter(edits[std::size_t(i)], [](QChar key, int) { return FilterAddressKey(key); });
    // The MAC field shows upper case; inside the prefix every key types the prefix.
    new TerminalKeyFilter(edits[NetConfigForm::Mac], [this](QChar key, int caret) -> std::optional<QChar> {
        const auto c = FilterMacKey(key, caret, m_prefix);
        return c && *c != QChar(8) ? std::optional<QChar>(c->toUpper()) : c;
    });

    S_OK = new QPushButton(QStringLiteral("Setting"), this);
    S_OK->setObjectName(QStringLiteral("S_OK"));
    S_OK->setGeometry(90, 256, 90, 30);
    S_Exit = new QPushButton(QStringLiteral("Cancel"), this);
    S_Exit->setObjectName(QStringLiteral("S_Exit"));
    S_Exit->setGeometry(200, 256, 90, 30);
    connect(S_OK, &QPushButton::clicked, this, &FrmNetInfo::S_OKClick);
    connect(S_Exit, &QPushButton::clicked, this, &QDialog::reject);

    if (parent)
        move(parent->geometry().center() - rect().center());
}

void FrmNetInfo::showEvent(QShowEvent* event)
{
    // A window that comes back from being minimised keeps what the user typed.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    ApplyLanguage(this, m_ctx.texts().file(), m_ctx.texts().settings().fontSet);
    const NetConfigForm form = FormFromNetConfig(m_config);
    for (int i = 0; i < 5; ++i)
        edits[std::size_t(i)]->setText(form.text[i]);
    CB6_Flag->setCurrentIndex(form.workMode == 1 ? 1 : 0);
    QDialog::showEvent(event);
}

void FrmNetInfo::boxClicked(int index)
{
    const bool on = boxes[std::size_t(index)]->isChecked();
    if (index < 5)
        edits[std::size_t(index)]->setReadOnly(!on);
    else
        CB6_Flag->setEnabled(on);
}

void FrmNetInfo::S_OKClick()
{
    NetConfigForm form;
    for (int i = 0; i < 6; ++i)
        form.ticked[i] = boxes[std::size_t(i)]->isChecked();
    if (!form.anyTicked()) {
        reject();
        return;
    }
    for (int i = 0; i < 5; ++i)
        form.text[i] = edits[std::size_t(i)]->text();
    form.workMode = CB6_Flag->currentIndex();

    TerminalEntryList& list = m_ctx.terminals().list();
    const int row = list.firstCheckedRow();
    S_OK->setEnabled(false);
    const int invalid = ApplyNetConfigForm(form, m_prefix, m_config);
    if (invalid >= 0) {
        static const char* const defaults[5] = {"Invalid IP address!", "Invalid Default gateway!", "Invalid Sub mask!",
                                                "Invalid MAC address!", "Invalid Server IP address!"};
        m_ctx.notice(m_ctx.texts().text(kFrmNetInfo, QStringLiteral("Msg%1").arg(invalid + 1),
                                        QString::fromUtf8(defaults[invalid])));
        edits[std::size_t(invalid)]->setFocus();
        S_OK->setEnabled(true);
        return;
    }

    TerminalLink& link = m_ctx.terminals().link();
    const std::uint64_t id = list.entry(row).subItem(TerminalEntry::siTerminalId).toLongLong();
    if (!SetNetConfig(link, id, m_config)) {
        S_OK->setEnabled(true);
        m_page.reportFailure(row, QStringLiteral("Msg6"), QStringLiteral("Failed to Receive the Terminal Information."));
        return;
    }
    // The table keeps the address shown, ticked or not.
    const QString ip = edits[NetConfigForm::IpAddress]->text();
    TerminalRegistry registry(m_ctx.db());
    if (!registry.setIpAddress(link.CurrentTerminal.TerminalId, ip))
        m_ctx.notice(registry.lastError(), Prompts::Icon::Stop);
    if (link.CurrentTerminal.LinkMode == lmLanServer)
        list.setSubItem(row, TerminalEntry::siIpAddress, ip);
    S_OK->setEnabled(true);
    const QString done = m_ctx.texts().commText("Msg7", "IP Configuration Setup Successful, Please restart the Terminal.");
    m_page.addMemoLine(link.CurrentTerminal.Caption + done);
    m_ctx.notice(done);
    accept();
}
