#pragma once

#include "SetupConfig.h"
#include "SetupServices.h"
#include "SetupTexts.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

// The installer's one window: a wizard whose pages are groups of controls shown by step
// (0 language, 1 install folder, 2 summary and install), then the finish page.
class FrmSet1 : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLanguages = 6;
    static constexpr int kClientWidth = 692;

    explicit FrmSet1(const SetupServices& services, QWidget* parent = nullptr);

    // Reads the media's settings and shows the language step; false when the installer must end
    // (a notice has been shown).
    bool FormCreate();

    int step() const { return FStep; }
    QString language() const { return FLanguage; }
    QString languageName() const { return FLanguageName; }
    QString installPath() const { return FInstallPath; }
    const SetupConfig& config() const { return m_config; }
    bool ended() const { return m_ended; }

public slots:
    void sBtnGClick(int index);  // language button index (0 to 5)
    void sBtnNextClick();
    void sBtnPreviousClick();
    void sButton1Click();        // "...": the folder dialog
    void sButton2Click();        // Install
    void Timer1Timer();          // progress animation, then the finish page
    void sButton3Click();        // Finish

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void FormShow();
    void ApplyLanguage(const QString& language);
    QString ReadLanguageText(const QString& key, const QString& defaultText) const;
    void notice(const QString& text);
    void endInstaller();

    void ShowStep();
    void HideAllPages();
    bool ShowLanguageButtons();
    bool LeaveStep();
    void ListSourceFiles(const QString& folder);
    void placeFooter(int webTop, int footerTop, int height);
    QString programFolder() const;

    SetupServices m_services;
    SetupTexts m_texts;
    SetupConfig m_config;
    bool m_shownOnce = false;
    bool m_ended = false;

    int FEdition = 2;
    int FCodePage = 0;
    int FStep = 0;
    QString FAppDir;
    QString FLanguage;
    QString FLanguageName;
    QString FInstallPath;
    QString FLinkDescription;
    QString FGroupName;
    QString FLinkName;
    QString FMsgCaption1;

    QToolButton* sBtnG[kMaxLanguages] = {};
    QGroupBox* sGroupBox2 = nullptr;
    QLineEdit* sEdit1 = nullptr;
    QPushButton* sButton1 = nullptr;
    QLabel* sLabel1 = nullptr;
    QPlainTextEdit* sMemo1 = nullptr;
    QPushButton* sButton2 = nullptr;
    QPushButton* sBtnPrevious = nullptr;
    QPushButton* sBtnNext = nullptr;
    QProgressBar* sGauge1 = nullptr;
    QLabel* sLabel3 = nullptr;
    QPushButton* sButton3 = nullptr;
    QCheckBox* sCheckBox3 = nullptr;
    QCheckBox* sCheckBox4 = nullptr;
    QCheckBox* sCheckBox5 = nullptr;
    QLabel* sWebLabel1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QTimer* Timer1 = nullptr;
    QListWidget* sListBox1 = nullptr;
};
