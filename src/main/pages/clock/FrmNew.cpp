#include "FrmNew.h"

#include "FormText.h"
#include "PageContext.h"
#include "NetAddress.h"
#include "TerminalForm.h"
#include "TerminalKeyFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

const QString kFrmNew = QStringLiteral("FrmNew");
const QString kDefaultIp = QStringLiteral("192.168.0.218");

} // namespace

FrmNew::FrmNew(PageContext& context, TerminalRegistry registry, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ctx(context), m_registry(std::move(registry))
{
    setObjectName(kFrmNew);
    setWindowTitle(QStringLiteral("Terminal management"));
    setFixedSize(330, 270);

    const auto label = [this](const char* name, const char* caption, int y) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(20, y, 100, 22);
    };
    const auto edit = [this](QLineEdit*& e, const char* name, int x, int y, int width, int maxLength) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, width, 22);
        e->setMaxLength(maxLength);
    };
    label("Label1", "Terminal No.", 20);
    edit(E_ID, "E_ID", 130, 20, 180, 8);
    label("Label2", "Terminal ID", 52);
    edit(E_SID, "E_SID", 130, 52, 180, 8);
    label("Label3", "Terminal Name", 84);
    edit(E_Name, "E_Name", 130, 84, 180, 32767);

    RB1 = new QRadioButton(QStringLiteral("USB"), this);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB1->setGeometry(20, 118, 290, 22);
    RB1->setChecked(true);
    RB2 = new QRadioButton(QStringLiteral("Lan (Server mode)"), this);
    RB2->setObjectName(QStringLiteral("RB2"));
    RB2->setGeometry(20, 146, 150, 22);
    RB2->setToolTip(QStringLiteral("终端设备的网络参数中也必须选择服务器模式，\n网络端口默认为5010。"));
    edit(E_IP, "E_IP", 170, 146, 140, 15);
    RB3 = new QRadioButton(QStringLiteral("Lan (Client mode)"), this);
    RB3->setObjectName(QStringLiteral("RB3"));
    RB3->setGeometry(20, 174, 290, 22);
    RB3->setToolTip(QStringLiteral("终端设备的网络参数中也必须选择客户端模式，\n网络端口默认为5010，\n"
                                   "并且设置的服务器地址必须是本计算机的IP地址。"));

    S_OK = new QPushButton(QStringLiteral("OK"), this);
    S_OK->setObjectName(QStringLiteral("S_OK"));
    S_OK->setGeometry(80, 220, 80, 28);
    S_OK->setDefault(true);
    S_Exit = new QPushButton(QStringLiteral("Cancel"), this);
    S_Exit->setObjectName(QStringLiteral("S_Exit"));
    S_Exit->setGeometry(180, 220, 80, 28);

    const auto digits = [](QChar key, int) { return FilterDigitKey(key); };
    new TerminalKeyFilter(E_ID, digits);
    new TerminalKeyFilter(E_SID, digits);
    new TerminalKeyFilter(E_IP, [](QChar key, int) { return FilterAddressKey(key); });
    // Pasted text obeys the same rules as typed keys.
    const QRegularExpression digitsOnly(QStringLiteral("[0-9]*"));
    E_ID->setValidator(new QRegularExpressionValidator(digitsOnly, E_ID));
    E_SID->setValidator(new QRegularExpressionValidator(digitsOnly, E_SID));
    E_IP->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), E_IP));

    connect(RB2, &QRadioButton::clicked, this, &FrmNew::RB2Click);
    connect(S_OK, &QPushButton::clicked, this, &FrmNew::S_OKClick);
    connect(S_Exit, &QPushButton::clicked, this, &QDialog::reject);

    if (parent)
        move(parent->geometry().center() - rect().center());
}

QString FrmNew::text(const char* key, const char* defaultText) const
{
    return m_ctx.texts().text(kFrmNew, QLatin1String(key), QString::fromUtf8(defaultText));
}

void FrmNew::setFields(const QString& number, const QString& terminalId, const QString& name, int linkMode,
                       const QString& ipAddress)
{
    E_ID->setText(number);
    E_SID->setText(terminalId);
    E_Name->setText(name);
    (linkMode == lmLanServer ? RB2 : linkMode == lmLanClient ? RB3 : RB1)->setChecked(true);
    E_IP->setText(ipAddress);
}

void FrmNew::setModifyMode()
{
    E_ID->setReadOnly(true);
}

bool FrmNew::isModifyMode() const
{
    return E_ID->isReadOnly();
}

void FrmNew::showEvent(QShowEvent* event)
{
    // The language's RB2.Hint and RB3.Hint replace the built-in hints here too.
    ApplyLanguage(this, m_ctx.texts().file(), m_ctx.texts().settings().fontSet);
    QDialog::showEvent(event);
}

void FrmNew::RB2Click()
{
    if (E_ID->text().isEmpty())
        return;
    E_IP->setText(m_registry.storedIpAddress(E_ID->text()).value_or(kDefaultIp));
}

void FrmNew::S_OKClick()
{
    TerminalForm form;
    form.number = E_ID->text();
    form.terminalId = E_SID->text();
    form.name = E_Name->text();
    form.linkMode = RB2->isChecked() ? lmLanServer : RB3->isChecked() ? lmLanClient : lmUsb;
    form.ipAddress = E_IP->text();

    switch (SaveTerminalForm(m_registry, form, isModifyMode(), m_saved)) {
    case TerminalFormResult::Saved:
        accept();
        return;
    case TerminalFormResult::Incomplete:
        m_ctx.notice(text("Msg1", "Entered terminal Information incomplete!"));
        return;
    case TerminalFormResult::BadAddress:
        m_ctx.notice(text("Msg3", "Invalid IP address!"));
        E_IP->setFocus();
        return;
    case TerminalFormResult::Repeated:
        m_ctx.notice(text("Msg2", "Repeated Terminal No. or Terminal ID!"));
        (isModifyMode() ? E_SID : E_ID)->setFocus();
        return;
    case TerminalFormResult::Failed:
        m_ctx.notice(m_registry.lastError(), Prompts::Icon::Stop);
        return;
    }
}
