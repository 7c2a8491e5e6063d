/*
 * Draws one popup, slides it and passes its clicks on. A timer calls step(), which advances
 * m_motion, and applyMotion carries the result over to the window and its border. The children
 * hand their mouse releases to the event filter; clickedAt turns them into an owner callback and
 * closes the window. The end is reported to the owner once, from closeEvent or else from the
 * destructor, with m_released as the shared mark.
 */
#include "FrmPopUp.h"

#include "MouseLabel.h"
#include "PopupSettings.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace {

// The photo starts at 8 and is 140 wide, so it ends at 148 and the text begins 8 pixels further
// right.
constexpr int kTextLeft = 156;
constexpr int kTextTop = 20;
constexpr int kTextRightGap = 8;

} // namespace

FrmPopUp::FrmPopUp(Owner owner, const PopupSettings& settings, const Popup::Slot& slot)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_owner(std::move(owner)), m_slot(slot),
      m_motion(slot.edge, slot.rect, settings.ScrollSpeed, settings.Options.testFlag(PopupSettings::AllowScroll)),
      m_url(settings.URL), m_text(settings.Text), m_font(settings.Font), m_fontColor(settings.FontColor),
      m_hoverFont(settings.HoverFont), m_hoverColor(settings.HoverFontColor),
      m_allowHyperlink(settings.Options.testFlag(PopupSettings::AllowHyperlink))
{
    setObjectName(QStringLiteral("frmPopUp"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    const QSize full = slot.rect.size();

    m_border = new QFrame(this);
    m_border->setObjectName(QStringLiteral("pnlBorder"));
    m_border->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_border->setLineWidth(1);
    // The contents are laid out once for the slot's full size. During a slide the window may be
    // smaller; it then clips the border, which applyMotion shifts.
    m_border->setGeometry(QRect(QPoint(0, 0), full));

    m_gradient = new QLabel(m_border);
    m_gradient->setObjectName(QStringLiteral("imgGradient"));
    m_gradient->setGeometry(QRect(QPoint(0, 0), full));
    // A background picture takes precedence; the gradient is drawn only when there is none.
    const QImage background = settings.BackgroundImage.isNull()
                                  ? Popup::gradientImage(full, settings.GradientColor1, settings.GradientColor2, settings.GradientOrientation)
                                  : Popup::pictureBackground(full, settings.BackgroundImage, settings.BackgroundDrawMethod);
    m_gradient->setPixmap(QPixmap::fromImage(background));

    m_icon = new QLabel(m_border);
    m_icon->setObjectName(QStringLiteral("imgIcon"));
    m_icon->move(3, 8);

    m_photo = new QLabel(m_border);
    m_photo->setObjectName(QStringLiteral("imgPhoto"));
    m_photo->setGeometry(8, 12, 140, 186);
    m_photo->setScaledContents(true);

    // The thin white line along the bottom.
    m_line = new QLabel(m_border);
    m_line->setObjectName(QStringLiteral("img"));
    // Leaves 5 pixels free on either side: a window 300 wide gets a line of 290. The lower bound
    // keeps windows narrower than 10 from giving a negative width.
    m_line->setGeometry(5, full.height() - 3, std::max(0, full.width() - 10), 3);
    m_line->setScaledContents(true);
    QPixmap line(8, 3);
    line.fill(Qt::white);
    m_line->setPixmap(line);

    m_titleLabel = new MouseLabel(m_border);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    m_titleLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(settings.TitleFont);
    QPalette tp = m_titleLabel->palette();
    tp.setColor(QPalette::WindowText, settings.TitleFontColor);
    m_titleLabel->setPalette(tp);
    m_titleLabel->setText(settings.Title);
    m_titleLabel->adjustSize();
    m_titleLabel->move(settings.IconBitmap.isNull() ? 8 : 48, 8);

    if (!settings.IconBitmap.isNull())
        m_photo->setPixmap(QPixmap::fromImage(settings.IconBitmap));

    m_textLabel = new MouseLabel(m_border);
    m_textLabel->setObjectName(QStringLiteral("lblText"));
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);
    m_textLabel->setAlignment(settings.TextAlignment | Qt::AlignVCenter);
    m_textLabel->setCursor(settings.TextCursor);
    m_textLabel->setText(m_text);
    layoutText(m_font, m_fontColor);
    // The hover font may wrap differently, so entering and leaving lay the text out anew instead
    // of only changing its colour.
    connect(m_textLabel, &MouseLabel::mouseEntered, this, [this] {
        if (m_allowHyperlink)
            layoutText(m_hoverFont, m_hoverColor);
    });
    connect(m_textLabel, &MouseLabel::mouseLeft, this, [this] {
        if (m_allowHyperlink)
            layoutText(m_font, m_fontColor);
    });

    // The mouse release goes to the child under the pointer, so each child is watched. One added
    // later without the filter would not have its own releases sorted by clickedAt.
    for (QWidget* w : {static_cast<QWidget*>(m_border), static_cast<QWidget*>(m_gradient), static_cast<QWidget*>(m_icon),
                       static_cast<QWidget*>(m_photo), static_cast<QWidget*>(m_line), static_cast<QWidget*>(m_titleLabel),
                       static_cast<QWidget*>(m_textLabel)})
        w->installEventFilter(this);

    m_scroll = new QTimer(this);
    m_scroll->setObjectName(QStringLiteral("tmrScroll"));
    m_scroll->setInterval(Popup::Motion::kStepMs);
    connect(m_scroll, &QTimer::timeout, this, &FrmPopUp::step);
}

FrmPopUp::~FrmPopUp()
{
    // Reached with m_released still false when the window is deleted without having been closed,
    // as the notifier's destructor does.
    if (!m_released && m_owner.owner)
        m_owner.closed(this);
}

void FrmPopUp::layoutText(const QFont& font, const QColor& color)
{
    m_textLabel->setFont(font);
    QPalette p = m_textLabel->palette();
    p.setColor(QPalette::WindowText, color);
    m_textLabel->setPalette(p);
    // The text keeps to the area right of the photo, inside the window.
    const int width = std::max(1, m_border->width() - kTextLeft - kTextRightGap);
    // A border 400 wide leaves 400 - 156 - 8 = 236 for the text. The height is asked for after the
    // new font is set, because the wrapping depends on it.
    m_textLabel->setGeometry(kTextLeft, kTextTop, width, std::max(1, m_textLabel->heightForWidth(width)));
}

void FrmPopUp::showPopup()
{
    // Placed before it is shown, so the window does not appear elsewhere first.
    applyMotion();
    show();
    raise();
    // When the owner answers false the timer stays off and the window moves only through calls of
    // step() from outside. With no owner left it runs by itself, so that it still closes.
    if (!m_owner.owner || m_owner.movesByItself())
        m_scroll->start();
}

void FrmPopUp::applyMotion()
{
    setGeometry(m_motion.rect());
    m_border->move(m_motion.contentOffset());
}

void FrmPopUp::step()
{
    if (m_motion.isClosed())
        return;
    m_motion.step();
    // Checked before applyMotion, so a finished motion closes the window without placing it once
    // more.
    if (m_motion.isClosed()) {
        m_scroll->stop();
        close();
        return;
    }
    applyMotion();
}

void FrmPopUp::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_scroll->stop();
    if (!m_released) {
        // Set before the callback, so that neither a close from inside it nor the destructor
        // reports the end again.
        m_released = true;
        if (m_owner.owner)
            m_owner.closed(this);
    }
    // Destroyed later: a click handler that closes the window returns into it first.
    deleteLater();
}

bool FrmPopUp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        clickedAt(watched, static_cast<QMouseEvent*>(event)->button());
        // Ends the event here; passed on, it could reach the parent, whose filter would count a
        // second click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A left click on the text reports the URL if hyperlinks are allowed, otherwise a plain click. A
// right click on the text, or any button elsewhere, is a plain click. With the owner gone nothing
// is reported, but the window still closes.
void FrmPopUp::clickedAt(QObject* watched, Qt::MouseButton button)
{
    if (watched == m_textLabel && button == Qt::LeftButton) {
        if (m_owner.owner && m_allowHyperlink)
            m_owner.urlClicked(this, m_url);
        else if (m_owner.owner)
            m_owner.clicked(this);
    } else if (watched != m_textLabel || button == Qt::RightButton) {
        if (m_owner.owner)
            m_owner.clicked(this);
    } else {
        return; // the middle button on the text does nothing
    }
    close();
}
