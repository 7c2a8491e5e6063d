#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class FrmFlash;
class PageContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TemplateLibrary;
class TerminalLink;

// Enrolment of a finger with the desk scanner, over the employee editor: a live preview until
// Save or Back, two presses of the same finger, the check against every enrolled finger, then
// the template file and the library entry. Also the template library's load at start-up.
//
// The scanner shares the USB link with the terminals; the capture loop runs on the GUI thread
// with FBusy set, so nothing else opens the link meanwhile.
class EnrollPanel : public QObject
{
    Q_OBJECT
public:
    // The employee editor's parts the panel works with: the editor it covers, the ID field, the
    // status line and the Enroll button.
    struct Editor {
        QWidget* editor = nullptr;
        QLineEdit* id = nullptr;
        QLabel* status = nullptr;
        QPushButton* enroll = nullptr;
    };

    EnrollPanel(PageContext& context, const Editor& editor, QObject* parent);

    // Creation: the 200 x 260 grey preview picture.
    void createFingerBitmap();
    // First show: every template file into the library, stepping the splash window's gauge.
    void LoadTemplateLibrary(FrmFlash* splash);

    // One image from the scanner into the preview; false when the exchange failed (the
    // previous image and preview stay).
    bool CaptureScannerImage();
    void FinishScannerCapture();

    // Pauses of the capture loop and of the load's end (tests run them without waiting).
    std::function<void(int ms)> pause;
    // The link the scanner is opened on: the terminals' link unless a test gives another.
    std::function<TerminalLink&()> link;
    // The library that enrolments search and extend.
    TemplateLibrary* library = nullptr;

    // The 200 x 260 grey preview picture, the finger chosen (-1 none or cancelled, 1 or 2) and
    // the quality of the last scanner image.
    QImage FFingerBitmap;
    int FEnrollFinger = -1;
    std::uint16_t FScannerQuality = 0;

    QWidget* P_FP = nullptr;
    QLabel* L_FP = nullptr;
    QLabel* Img_FP = nullptr;
    QCheckBox* CB_FP1 = nullptr;
    QCheckBox* CB_FP2 = nullptr;
    QRadioButton* RB_FP1 = nullptr;
    QRadioButton* RB_FP2 = nullptr;
    QPushButton* F_Save = nullptr;
    QPushButton* F_Back = nullptr;

public Q_SLOTS:
    void U_EnrollClick();
    void F_SaveClick();
    void F_BackClick();

private:
    void buildPanel(QWidget* editor);
    // Until Save or Back: about ten images a second.
    void preview();
    void showImage();
    QString text(const char* key, const char* defaultText) const;

    PageContext& m_ctx;
    QLineEdit* m_id = nullptr;
    QLabel* m_status = nullptr;
    std::vector<std::uint8_t> m_image;
    bool m_previewing = false; // Save and Back act only while the preview runs
};
