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

    pnlBorder = new QFrame(this);
    pnlBorder->setObjectName(QStringLiteral("pnlBorder"));
    pnlBorder->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlBorder->setLineWidth(1);
    pnlBorder->setGeometry(QRect(QPoint(0, 0), full));

    imgGradient = new QLabel(pnlBorder);
    imgGradient->setObjectName(QStringLiteral("imgGradient"));
    imgGradient->setGeometry(QRect(QPoint(0, 0), full));
    const QImage background = settings.BackgroundImage.isNull()
                                  ? Popup::gradientImage(full, settings.GradientColor1, settings.GradientColor2, settings.GradientOrientation)
                                  : Popup::pictureBackground(full, settings.BackgroundImage, settings.BackgroundDrawMethod);
    imgGradient->setPixmap(QPixmap::fromImage(background));

    imgIcon = new QLabel(pnlBorder);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->move(3, 8);

    imgPhoto = new QLabel(pnlBorder);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setGeometry(8, 12, 140, 186);
    imgPhoto->setScaledContents(true);

    // The thin white line along the bottom.
    img = new QLabel(pnlBorder);
    img->setObjectName(QStringLiteral("img"));
    img->setGeometry(5, full.height() - 3, std::max(0, full.width() - 10), 3);
    img->setScaledContents(true);
    QPixmap line(8, 3);
    line.fill(Qt::white);
    img->setPixmap(line);

    lblTitle = new MouseLabel(pnlBorder);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAttribute(Qt::WA_TranslucentBackground);
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setFont(settings.TitleFont);
    QPalette tp = lblTitle->palette();
    tp.setColor(QPalette::WindowText, settings.TitleFontColor);
    lblTitle->setPalette(tp);
    lblTitle->setText(settings.Title);
    lblTitle->adjustSize();
    lblTitle->move(settings.IconBitmap.isNull() ? 8 : 48, 8);

    if (!settings.IconBitmap.isNull())
        imgPhoto->setPixmap(QPixmap::fromImage(settings.IconBitmap));

    lblText = new MouseLabel(pnlBorder);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setTextFormat(Qt::PlainText);
    lblText->setWordWrap(true);
    lblText->setAlignment(settings.TextAlignment | Qt::AlignVCenter);
    lblText->setCursor(settings.TextCursor);
    lblText->setText(m_text);
    layoutText(m_font, m_fontColor);
    connect(lblText, &MouseLabel::mouseEntered, this, [this] {
        if (m_allowHyperlink)
            layoutText(m_hoverFont, m_hoverColor);
    });
    connect(lblText, &MouseLabel::mouseLeft, this, [this] {
        if (m_allowHyperlink)
            layoutText(m_font, m_fontColor);
    });

    for (QWidget* w : {static_cast<QWidget*>(pnlBorder), static_cast<QWidget*>(imgGradient), static_cast<QWidget*>(imgIcon),
                       static_cast<QWidget*>(imgPhoto), static_cast<QWidget*>(img), static_cast<QWidget*>(lblTitle),
                       static_cast<QWidget*>(lblText)})
        w->installEventFilter(this);

    tmrScroll = new QTimer(this);
    tmrScroll->setObjectName(QStringLiteral("tmrScroll"));
    tmrScroll->setInterval(Popup::Motion::kStepMs);
    connect(tmrScroll, &QTimer::timeout, this, &FrmPopUp::step);
}

FrmPopUp::~FrmPopUp()
{
    if (!m_released && m_owner.owner)
        m_owner.closed(this);
}

void FrmPopUp::layoutText(const QFont& font, const QColor& color)
{
    lblText->setFont(font);
    QPalette p = lblText->palette();
    p.setColor(QPalette::WindowText, color);
    lblText->setPalette(p);
    // The text keeps to the area right of the photo, inside the window.
    const int width = std::max(1, pnlBorder->width() - kTextLeft - kTextRightGap);
    lblText->setGeometry(kTextLeft, kTextTop, width, std::max(1, lblText->heightForWidth(width)));
}

void FrmPopUp::showPopup()
{
    applyMotion();
    show();
    raise();
    if (!m_owner.owner || m_owner.movesByItself())
        tmrScroll->start();
}

void FrmPopUp::applyMotion()
{
    setGeometry(m_motion.rect());
    pnlBorder->move(m_motion.contentOffset());
}

void FrmPopUp::step()
{
    if (m_motion.isClosed())
        return;
    m_motion.step();
    if (m_motion.isClosed()) {
        tmrScroll->stop();
        close();
        return;
    }
    applyMotion();
}

void FrmPopUp::closeEvent(QCloseEvent* event)
{
    event->accept();
    tmrScroll->stop();
    if (!m_released) {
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
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmPopUp::clickedAt(QObject* watched, Qt::MouseButton button)
{
    if (watched == lblText && button == Qt::LeftButton) {
        if (m_owner.owner && m_allowHyperlink)
            m_owner.urlClicked(this, m_url);
        else if (m_owner.owner)
            m_owner.clicked(this);
    } else if (watched != lblText || button == Qt::RightButton) {
        if (m_owner.owner)
            m_owner.clicked(this);
    } else {
        return; // the middle button on the text does nothing
    }
    close();
}
