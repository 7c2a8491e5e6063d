#include "ClockInPopup.h"

#include "ClockRecord.h"
#include "Employees.h"
#include "PageContext.h"
#include "dialogs/PopUp.h"

#include <QFile>

void ClockInPopup::create(QObject* owner)
{
    m_popup = new PopUp(owner);
}

PopUp* ClockInPopup::popup() const
{
    return m_popup;
}

void ClockInPopup::destroy()
{
    delete m_popup.data();
    m_popup = nullptr;
}

void ClockInPopup::showPunch(const ClockRecord& punch)
{
    PopUp* popup = m_popup;
    if (!popup)
        return;
    // A lookup that fails shows nothing, as any failing step of one punch.
    const std::optional<ClockInCard> card = Employees(m_ctx.db(), m_ctx.appDir()).clockInCard(punch.employeeId);
    if (!card)
        return;
    const QString dept = card->deptName.isEmpty() ? m_ctx.texts().settings().company : card->deptName;

    QImage image;
    if (!card->picture.isEmpty()) {
        // A stored photo that cannot be read shows no popup, as any failing step of one punch.
        if (!image.loadFromData(card->picture))
            return;
    } else {
        const QString noPhoto = m_ctx.appDir() + QStringLiteral("NoPhoto.bmp");
        if (QFile::exists(noPhoto))
            image.load(noPhoto);
    }

    const AppTexts& texts = m_ctx.texts();
    const QStringList lines {
        texts.resourceText("EmployeeID", "ID\t") + QString::number(punch.employeeId),
        texts.resourceText("EmployeeName", "Name\t") + card->name,
        texts.resourceText("EmployeeDept", "Dept\t") + dept,
        texts.resourceText("EmployeeTime", "Time\t") + punch.checkTime.toString(QStringLiteral("HH:mm:ss")),
    };
    popup->TextAlignment = Qt::AlignLeft;
    popup->Title = QString();
    popup->Width = 300;
    popup->Height = 210;
    popup->Text = lines.join(QStringLiteral("\r\n"));
    popup->IconBitmap = image;
    popup->ShowPopUp();
}
