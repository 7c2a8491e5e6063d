/*
 * Shows a small centred window with one info line and a percentage bar. Callers change the line
 * through setInfo and the bar through the pointer that gauge() hands out, while the texts of the
 * language file are applied on show.
 */
#include "FrmFlash.h"

#include "FormText.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

FrmFlash::FrmFlash(const LanguageFile& language, const TFontSet& fontSet, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_language(language), m_fontSet(fontSet)
{
    setObjectName(QStringLiteral("FrmFlash"));
    setWindowTitle(QStringLiteral("Starting"));
    setFixedSize(392, 126);

    m_info = new QLabel(QStringLiteral("Information"), this);
    m_info->setObjectName(QStringLiteral("L_Info"));
    m_info->setGeometry(16, 24, 360, 24);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setGeometry(16, 64, 360, 24);
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_gauge->setFormat(QStringLiteral("%p%"));
    m_gauge->setTextVisible(true);

    // Half the window's size is taken off the middle of the free screen area: with 1920 x 1040 at
    // (0, 0) that is (959, 519) - (195, 62) = (764, 457).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmFlash::setInfo(const QString& text)
{
    m_info->setText(text);
    // Paints at once; an ordinary update would wait for the event loop, which does not run while a
    // long load holds the thread.
    m_info->repaint();
}

void FrmFlash::showEvent(QShowEvent* event)
{
    // A language file's L_Info.Caption replaces the first info line set before the show.
    ApplyLanguage(this, m_language, m_fontSet);
    QWidget::showEvent(event);
}
