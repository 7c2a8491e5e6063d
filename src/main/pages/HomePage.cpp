#include "HomePage.h"

#include "AppTexts.h"
#include "Clock.h"
#include "NavIcons.h"
#include "Navigation.h"
#include "PageContext.h"
#include "StatusLine.h"

#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace {

const QString kFrmMain = QStringLiteral("FrmMain");
const QString kWelcome = QStringLiteral("Welcome to Velmora");

// Sizes of the digit labels. The labels are not told to scale their contents, so an image of
// another size is cropped or leaves a margin instead of being stretched.
constexpr QSize kLargeDigit(52, 82);
constexpr QSize kSmallDigit(15, 23);

// The banner behind the clock.
QPixmap bannerPixmap(const QSize& size)
{
    // Needs no transparent fill first, unlike the other pixmaps here: the opaque gradient covers
    // the whole rectangle, so no undefined pixel is left.
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x2B, 0x5F, 0x8C));
    g.setColorAt(1, QColor(0xD6, 0xE6, 0xF2));
    p.fillRect(pm.rect(), g);
    return pm;
}

// The fixed separator between hours and minutes.
QPixmap separatorPixmap()
{
    QPixmap pm(20, kLargeDigit.height());
    // A new pixmap has undefined content, so it is cleared before drawing; the banner then shows
    // through around the dots.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dots cover y 22 to 34 and 50 to 62, nearly mirrored about the middle of the 82 pixel
    // height. These are fixed numbers and do not follow a change of kLargeDigit.
    p.drawEllipse(QRectF(4, 22, 12, 12));
    p.drawEllipse(QRectF(4, 50, 12, 12));
    return pm;
}

QPixmap arrowPixmap()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x5F, 0x8C));
    // Seven corners, mirrored about y 16: a shaft from y 12 to 20 and a head from x 18 to the tip
    // at x 30.
    const QPointF arrow[] = {{4, 12}, {18, 12}, {18, 4}, {30, 16}, {18, 28}, {18, 20}, {4, 20}};
    p.drawPolygon(arrow, 7);
    return pm;
}

} // namespace

HomePage::HomePage(PageContext& context, QWidget* panel) : QObject(panel), m_ctx(context), m_panel(panel)
{
    setObjectName(QStringLiteral("HomePage"));
    buildPage();
}

void HomePage::buildPage()
{
    auto* banner = new QLabel(m_panel);
    banner->setObjectName(QStringLiteral("Image3"));
    banner->setGeometry(0, 0, 904, 220);
    banner->setPixmap(bannerPixmap(banner->size()));

    // Hours, separator, minutes: large digits; seconds: small digits beside the minutes.
    const int top = 60;
    const std::array<QRect, 7> places = {{
        {QPoint(318, top), kLargeDigit},
        {QPoint(374, top), kLargeDigit},
        {QPoint(430, top), QSize(20, kLargeDigit.height())},
        {QPoint(454, top), kLargeDigit},
        {QPoint(510, top), kLargeDigit},
        {QPoint(570, top + kLargeDigit.height() - kSmallDigit.height()), kSmallDigit},
        {QPoint(587, top + kLargeDigit.height() - kSmallDigit.height()), kSmallDigit},
    }};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(m_panel);
        l->setObjectName(QStringLiteral("Time_%1").arg(i + 1));
        l->setGeometry(places[i]);
        m_time[i] = l;
    }
    m_time[2]->setPixmap(separatorPixmap());

    // Each opens its page as the navigation button of the same name does.
    struct Shortcut {
        const char* name;
        const char* caption;
        int page;
    };
    const Shortcut shortcuts[] = {
        {"S_Employee2", "Employee", Navigation::Employee},
        {"S_Clock2", "Time Clock", Navigation::Clock},
        {"S_Abnormal2", "Abnormal", Navigation::Abnormal},
        {"S_Report2", "Report", Navigation::Report},
    };
    const int buttonWidth = 130;
    const int arrowWidth = 40;
    int x = (904 - (4 * buttonWidth + 3 * arrowWidth)) / 2;
    for (int i = 0; i < 4; ++i) {
        const Shortcut& s = shortcuts[i];
        auto* b = new QToolButton(m_panel);
        b->setObjectName(QLatin1String(s.name));
        b->setText(QLatin1String(s.caption));
        // The bar's 32 x 27 images drawn at twice their size: a QIcon never enlarges by itself.
        const QSize iconSize(64, 54);
        b->setIcon(NavIcons::image(s.page).pixmap(QSize(32, 27)).scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        b->setIconSize(iconSize);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setGeometry(x, 280, buttonWidth, 100);
        const int page = s.page;
        connect(b, &QToolButton::clicked, this, [this, page] { m_ctx.navigation().openPage(page); });
        x += buttonWidth;
        if (i < 3) {
            auto* arrow = new QLabel(m_panel);
            arrow->setObjectName(QStringLiteral("Arrow%1").arg(i + 1));
            arrow->setGeometry(x + 4, 314, 32, 32);
            arrow->setPixmap(arrowPixmap());
            x += arrowWidth;
        }
    }
}

// Nothing to refresh here: the clock tick updates the page whether or not it is the one selected.
void HomePage::pageSelected() {}

void HomePage::UpdateWelcomeBanner()
{
    const QDateTime now = m_ctx.clock().now();
    m_ctx.status().setWelcome(m_ctx.CurrentUser.Name + u' '
                              + m_ctx.texts().text(kFrmMain, QStringLiteral("L_Welcome.Caption"), kWelcome) + u' '
                              + m_ctx.texts().versionText() + QStringLiteral("   ") + now.toString(m_ctx.formats().dateTimeFmt));
    const QString digits = now.toString(QStringLiteral("HHmmss"));
    const int digitPlaces[] = {0, 1, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        QLabel* label = m_time[digitPlaces[i]];
        // Hours and minutes use the large digits, seconds the small ones; each file is read
        // again at every tick, and a missing one leaves its place empty.
        const QString file = m_ctx.appDir() + QStringLiteral("png/") + digits.at(i)
                             + (i >= 4 ? QStringLiteral("-1.png") : QStringLiteral(".png"));
        QPixmap pm;
        if (QFileInfo::exists(file) && pm.load(file))
            label->setPixmap(pm);
        else
            label->clear();
    }
}
