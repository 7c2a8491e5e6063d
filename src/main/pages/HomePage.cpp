#include "HomePage.h"

#include "Clock.h"
#include "Employees.h"
#include "Desktop.h"
#include "FrmMain.h"
#include "NavIcons.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kFrmMain = QStringLiteral("FrmMain");
const QString kResource = QStringLiteral("Resource");
const QString kWelcome = QStringLiteral("Welcome to Velmora");
const QString kHelpUrl = QStringLiteral("https://www.chronex.example/support/");
const QColor kLinkHover(190, 134, 1);

constexpr QSize kLargeDigit(52, 82);
constexpr QSize kSmallDigit(15, 23);

// The banner behind the clock.
QPixmap bannerPixmap(const QSize& size)
{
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
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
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
    const QPointF arrow[] = {{4, 12}, {18, 12}, {18, 4}, {30, 16}, {18, 28}, {18, 20}, {4, 20}};
    p.drawPolygon(arrow, 7);
    return pm;
}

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

HomePage::HomePage(FrmMain& main, QWidget* panel) : QObject(panel), m_main(main), m_panel(panel)
{
    setObjectName(QStringLiteral("HomePage"));
    buildPage();
    connect(&m_main, &FrmMain::clockTick, this, &HomePage::UpdateWelcomeBanner);
    connect(&m_main, &FrmMain::helpRequested, this, [this](int context) { HandleHelpCommand(1, context); });
}

QLabel* HomePage::mainLabel(const char* name) const
{
    return m_main.findChild<QLabel*>(QLatin1String(name));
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

    struct Shortcut {
        const char* name;
        const char* caption;
        int image;
        void (FrmMain::*handler)();
    };
    const Shortcut shortcuts[] = {
        {"S_Employee2", "Employee", 1, &FrmMain::S_EmployeeClick},
        {"S_Clock2", "Time Clock", 2, &FrmMain::S_ClockClick},
        {"S_Abnormal2", "Abnormal", 3, &FrmMain::S_AbnormalClick},
        {"S_Report2", "Report", 4, &FrmMain::S_ReportClick},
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
        b->setIcon(NavIcons::image(s.image).pixmap(QSize(32, 27)).scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        b->setIconSize(iconSize);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setGeometry(x, 280, buttonWidth, 100);
        connect(b, &QToolButton::clicked, &m_main, s.handler);
        x += buttonWidth;
        if (i < 3) {
            auto* arrow = new QLabel(m_panel);
            arrow->setObjectName(QStringLiteral("Arrow%1").arg(i + 1));
            arrow->setGeometry(x + 4, 314, 32, 32);
            arrow->setPixmap(arrowPixmap());
            x += arrowWidth;
        }
    }

    // The window's own labels that this page fills: the built-in texts come first, so a
    // language file without their keys keeps showing them.
    if (QLabel* welcome = mainLabel("L_Welcome")) {
        // A name from the database is shown as it stands, never read as markup.
        welcome->setTextFormat(Qt::PlainText);
        welcome->setText(kWelcome);
        // Room for a name, the greeting, the version and the date and time.
        welcome->setGeometry(200, 4, 696, 22);
    }
    if (QLabel* icon = mainLabel("Image14"))
        icon->setPixmap(statusIcon(false));
    if (QLabel* icon = mainLabel("Image15"))
        icon->setPixmap(statusIcon(true));
    m_help = mainLabel("L_Help");
    m_new = mainLabel("L_New");
    if (m_help)
        m_help->setText(QStringLiteral("Online Help"));
    for (QLabel* link : {m_help, m_new}) {
        if (!link)
            continue;
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
}

void HomePage::pageSelected() {}

void HomePage::UpdateWelcomeBanner()
{
    const QDateTime now = m_main.services().clock->now();
    QLabel* welcome = mainLabel("L_Welcome");
    QLabel* version = mainLabel("L_Version");
    if (welcome) {
        welcome->setText(m_main.CurrentUser.Name + u' ' + m_main.text(kFrmMain, QStringLiteral("L_Welcome.Caption"), kWelcome)
                         + u' ' + (version ? version->text() : QString()) + QStringLiteral("   ")
                         + now.toString(m_main.formats().dateTimeFmt));
    }
    const QString digits = now.toString(QStringLiteral("HHmmss"));
    const int digitPlaces[] = {0, 1, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        QLabel* label = m_time[digitPlaces[i]];
        // Hours and minutes use the large digits, seconds the small ones; each file is read
        // again at every tick, and a missing one leaves its place empty.
        const QString file = m_main.appDir() + QStringLiteral("png/") + digits.at(i)
                             + (i >= 4 ? QStringLiteral("-1.png") : QStringLiteral(".png"));
        QPixmap pm;
        if (QFileInfo::exists(file) && pm.load(file))
            label->setPixmap(pm);
        else
            label->clear();
    }
}

bool HomePage::CheckEmployeeLimit()
{
    const int count = Employees(m_main.db(), m_main.appDir()).count();
    if (count < 0)
        return false;
    if (QLabel* total = mainLabel("L_Total"))
        total->setText(QString::number(count));
    if (count > MaxEmployees) {
        m_main.notice(m_main.text(kResource, QStringLiteral("Overflow"), QStringLiteral("Employee over the limit.")),
                      Prompts::Icon::Stop);
        for (const char* name : {"S_Clock", "S_Abnormal", "S_Report"})
            if (auto* b = m_main.findChild<QToolButton*>(QLatin1String(name)))
                b->setEnabled(false);
    }
    return true;
}

bool HomePage::CountPassedToday()
{
    const int count = Employees(m_main.db(), m_main.appDir()).countPassedOn(m_main.services().clock->today());
    if (count < 0)
        return false;
    if (QLabel* passed = mainLabel("L_Passed"))
        passed->setText(QString::number(count));
    return true;
}

QString HomePage::helpFolder() const
{
    const bool chinese = m_main.FLanguage.toUpper() == QLatin1String("CHINESE");
    return m_main.appDir() + (chinese ? QStringLiteral("Chronex_CN") : QStringLiteral("Chronex_EN"));
}

QString HomePage::helpTopic(int context)
{
    static const char* const topics[] = {"new_topic.htm",   "new_topic3.htm",  "new_topic8.htm",
                                         "new_topic22.htm", "new_topic18.htm", "new_topic14.htm"};
    if (context < 0 || context >= int(std::size(topics)))
        return QString();
    return QLatin1String(topics[context]);
}

void HomePage::ShowHelpTopic(const QString& topic)
{
    const QString folder = helpFolder();
    // Without the help pages F1 does nothing, without a message.
    if (topic.isEmpty() || !QFileInfo(folder).isDir() || !m_main.services().desktop)
        return;
    m_main.services().desktop->openUrl(QUrl::fromLocalFile(folder + u'/' + topic));
}

bool HomePage::HandleHelpCommand(int /*command*/, int data)
{
    ShowHelpTopic(helpTopic(data));
    return true;
}

void HomePage::L_HelpClick()
{
    const QUrl url(m_main.text(kResource, QStringLiteral("HelpURL"), kHelpUrl).trimmed(), QUrl::StrictMode);
    // The address comes from a language file: only web pages are opened, never files or
    // other schemes.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    if (Desktop* desktop = m_main.services().desktop)
        desktop->openUrl(url);
}

void HomePage::L_NewClick()
{
    // The updater closes this program itself: start it and do not wait.
    if (Desktop* desktop = m_main.services().desktop)
        desktop->startProgram(m_main.appDir() + QStringLiteral("Update"));
}

bool HomePage::eventFilter(QObject* watched, QEvent* event)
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
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && link->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                if (link == m_help)
                    L_HelpClick();
                else
                    L_NewClick();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
