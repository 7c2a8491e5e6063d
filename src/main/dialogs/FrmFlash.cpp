/*
 * Builds a small fixed splash window whose text line and gauge are driven by the code that loads
 * the program. The constructor places the controls, setInfo changes the line during a load, and a
 * show applies the language first.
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

    L_Info = new QLabel(QStringLiteral("Information"), this);
    L_Info->setObjectName(QStringLiteral("L_Info"));
    L_Info->setGeometry(16, 24, 360, 24);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(16, 64, 360, 24);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setFormat(QStringLiteral("%p%"));
    Gauge1->setTextVisible(true);

    // The window is centred in the area left free by the task bar; without a primary screen it
    // keeps its default position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmFlash::setInfo(const QString& text)
{
    // setText only schedules a paint, which would wait for the event loop while a load keeps this
    // thread busy.
    L_Info->setText(text);
    L_Info->repaint();
}

void FrmFlash::showEvent(QShowEvent* event)
{
    // A language file's L_Info.Caption replaces the first info line set before the show.
    ApplyLanguage(this, m_language, m_fontSet);
    QWidget::showEvent(event);
}
