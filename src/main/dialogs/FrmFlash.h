#pragma once

#include "AppSettings.h"
#include "LanguageFile.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window of the first show: what is being loaded and a gauge that the long loads
// drive. Not modal; it stays on top while start-up runs on the same thread.
class FrmFlash : public QWidget
{
    Q_OBJECT
public:
    FrmFlash(const LanguageFile& language, const TFontSet& fontSet, QWidget* parent = nullptr);
    // Hidden while still whole: hiding a window may hand on input that waits (a key pressed as
    // start-up ends), which must never reach a splash already half destroyed.
    ~FrmFlash() override { hide(); }

    void setInfo(const QString& text);
    QLabel* info() const { return m_info; }
    QProgressBar* gauge() const { return m_gauge; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    LanguageFile m_language;
    TFontSet m_fontSet;
    QLabel* m_info = nullptr;
    QProgressBar* m_gauge = nullptr;
};
