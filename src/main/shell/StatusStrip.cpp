#include "StatusStrip.h"

#include "AppTexts.h"
#include "StatusLine.h"
#include "widgets/Controls.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

const QColor kLinkHover(190, 134, 1);

// The bottom line's icons: everyone, and those who clocked today.
QPixmap statusIcon(bool passed)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x5F, 0x8C));
    p.drawEllipse(QRectF(5, 1, 6, 6));
    p.drawRoundedRect(QRectF(2, 8, 12, 7), 3, 3);
    if (passed) {
        p.setPen(QPen(QColor(0x1E, 0x9E, 0x3C), 2.2));
        p.drawPolyline(QPolygonF({QPointF(7, 11), QPointF(10, 14), QPointF(15, 6)}));
    }
    return pm;
}

} // namespace

using Controls::label;

StatusStrip::StatusStrip(QWidget* window, StatusLine& status) : QObject(window)
{
    // Room for a name, the greeting, the version and the date and time. A name from the
    // database is shown as it stands, never read as markup.
    m_welcome = label(window, "L_Welcome", QStringLiteral("Welcome to Velmora"), QRect(200, 4, 696, 22));
    m_welcome->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_welcome->setTextFormat(Qt::PlainText);

    m_help = label(window, "L_Help", QStringLiteral("Online Help"), QRect(10, 584, 100, 20));
    m_new = label(window, "L_New", QStringLiteral("Check for new version"), QRect(120, 584, 200, 20));
    for (QLabel* link : {m_help, m_new}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    auto* totalIcon = m_totalIcon = label(window, "Image14", QString(), QRect(560, 584, 20, 20));
    totalIcon->setToolTip(QStringLiteral("Employees"));
    totalIcon->setPixmap(statusIcon(false));
    m_total = label(window, "L_Total", QString(), QRect(584, 584, 140, 20));
    auto* passedIcon = m_passedIcon = label(window, "Image15", QString(), QRect(730, 584, 20, 20));
    passedIcon->setToolTip(QStringLiteral("Attendance today"));
    passedIcon->setPixmap(statusIcon(true));
    m_passed = label(window, "L_Passed", QString(), QRect(754, 584, 140, 20));
    m_version = label(window, "L_Version", QStringLiteral("Version"), QRect());
    m_version->setVisible(false);

    connect(&status, &StatusLine::welcomeChanged, m_welcome, &QLabel::setText);
    connect(&status, &StatusLine::employeeCountChanged, m_total, [this](int n) { m_total->setText(QString::number(n)); });
    connect(&status, &StatusLine::passedTodayChanged, m_passed, [this](int n) { m_passed->setText(QString::number(n)); });
}

void StatusStrip::showIconHints(const AppTexts& texts)
{
    for (QLabel* icon : {m_totalIcon, m_passedIcon})
        icon->setToolTip(texts.text(QStringLiteral("FrmMain"), icon->objectName() + QStringLiteral(".Hint"), icon->toolTip()));
}

bool StatusStrip::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    if (link && (link == m_help || link == m_new)) {
        switch (event->type()) {
        case QEvent::Enter: {
            QPalette p = link->palette();
            p.setColor(QPalette::WindowText, kLinkHover);
            link->setPalette(p);
            break;
        }
        case QEvent::Leave:
            link->setPalette(QPalette());
            break;
        case QEvent::MouseButtonRelease: {
            const auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && link->rect().contains(me->position().toPoint())) {
                if (link == m_help)
                    Q_EMIT helpClicked();
                else
                    Q_EMIT newVersionClicked();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
