#include "EnrollPanel.h"

#include "DeskScanner.h"
#include "FingerEnrolment.h"
#include "Employees.h"
#include "PageContext.h"
#include "SafeFormat.h"
#include "ScannerLibrary.h"
#include "TemplateFile.h"
#include "TemplateLibrary.h"
#include "TerminalLink.h"
#include "Terminals.h"
#include "dialogs/FrmFlash.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

namespace {

const QString kFrmMain = QStringLiteral("FrmMain");

// Keeps the window painting and answering while the loop waits.
void waitPumping(int ms)
{
    // User input is not held back here, so button slots can run inside the wait. Code that calls
    // this must expect flags to have changed when it returns.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

EnrollPanel::EnrollPanel(PageContext& context, const Editor& editor, QObject* parent)
    : QObject(parent), m_ctx(context), m_id(editor.id), m_status(editor.status),
      m_image(DeskScanner::kImageBufferSize, 0xFF)
{
    setObjectName(QStringLiteral("EnrollPanel"));
    pause = waitPumping;
    link = [this]() -> TerminalLink& { return m_ctx.terminals().link(); };
    library = &ProgramTemplateLibrary();
    if (editor.enroll)
        connect(editor.enroll, &QPushButton::clicked, this, &EnrollPanel::U_EnrollClick);
    if (editor.editor)
        buildPanel(editor.editor);
}

// P_FP belongs to the editor and the other widgets belong to P_FP, so Qt deletes them with it. The
// size is taken from the editor once, here.
void EnrollPanel::buildPanel(QWidget* editor)
{
    // Covers the whole editor while shown.
    P_FP = new QWidget(editor);
    P_FP->setObjectName(QStringLiteral("P_FP"));
    P_FP->setGeometry(editor->rect());
    P_FP->setAutoFillBackground(true);
    P_FP->hide();

    L_FP = new QLabel(P_FP);
    L_FP->setObjectName(QStringLiteral("L_FP"));
    L_FP->setGeometry(8, 4, 287, 70);
    L_FP->setWordWrap(true);
    L_FP->setTextFormat(Qt::PlainText);
    L_FP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    L_FP->setText(FingerEnrolment::promptDefault(EnrolmentOutcome::Accepted));

    // The frame lies around the picture, not over its edge.
    Img_FP = new QLabel(P_FP);
    Img_FP->setObjectName(QStringLiteral("Img_FP"));
    Img_FP->setFrameShape(QFrame::Box);
    Img_FP->setLineWidth(1);
    // The one pixel line needs a pixel on each side: a 200 x 260 picture gets a 202 x 262 label,
    // which ends at 341, above the check boxes at 350.
    Img_FP->setGeometry(50, 79, DeskScanner::kImageWidth + 2, DeskScanner::kImageHeight + 2);
    Img_FP->setAlignment(Qt::AlignCenter);

    // Top of the lower block: check boxes at 350, radio buttons at 378, push buttons at 412.
    const int y = 350;
    CB_FP1 = new QCheckBox(QStringLiteral("Finger 1"), P_FP);
    CB_FP1->setObjectName(QStringLiteral("CB_FP1"));
    CB_FP1->setGeometry(51, y, 90, 22);
    CB_FP2 = new QCheckBox(QStringLiteral("Finger 2"), P_FP);
    CB_FP2->setObjectName(QStringLiteral("CB_FP2"));
    CB_FP2->setGeometry(161, y, 90, 22);
    // They show which fingers have a template file; the user does not tick them.
    CB_FP1->setEnabled(false);
    CB_FP2->setEnabled(false);

    RB_FP1 = new QRadioButton(QStringLiteral("Finger 1"), P_FP);
    RB_FP1->setObjectName(QStringLiteral("RB_FP1"));
    RB_FP1->setGeometry(51, y + 28, 90, 22);
    RB_FP2 = new QRadioButton(QStringLiteral("Finger 2"), P_FP);
    RB_FP2->setObjectName(QStringLiteral("RB_FP2"));
    RB_FP2->setGeometry(161, y + 28, 90, 22);
    // Radio buttons under one parent exclude each other. With one ticked from the start a finger
    // is chosen at any time, so F_SaveClick needs to test only this button.
    RB_FP1->setChecked(true);

    F_Save = new QPushButton(QStringLiteral("Save"), P_FP);
    F_Save->setObjectName(QStringLiteral("F_Save"));
    F_Save->setGeometry(51, y + 62, 90, 26);
    F_Back = new QPushButton(QStringLiteral("Back"), P_FP);
    F_Back->setObjectName(QStringLiteral("F_Back"));
    F_Back->setGeometry(161, y + 62, 90, 26);
    connect(F_Save, &QPushButton::clicked, this, &EnrollPanel::F_SaveClick);
    connect(F_Back, &QPushButton::clicked, this, &EnrollPanel::F_BackClick);
}

QString EnrollPanel::text(const char* key, const char* defaultText) const
{
    return m_ctx.texts().text(kFrmMain, QLatin1String(key), QString::fromUtf8(defaultText));
}

void EnrollPanel::createFingerBitmap()
{
    QImage bitmap(DeskScanner::kImageWidth, DeskScanner::kImageHeight, QImage::Format_Indexed8);
    QList<QRgb> grey;
    grey.reserve(256);
    for (int i = 0; i < 256; ++i)
        grey.append(qRgb(i, i, i));
    bitmap.setColorTable(grey);
    bitmap.fill(255);
    FFingerBitmap = bitmap;
    if (Img_FP)
        Img_FP->clear();
}

void EnrollPanel::LoadTemplateLibrary(FrmFlash* splash)
{
    QProgressBar* gauge = splash ? splash->gauge() : nullptr;
    if (gauge)
        gauge->setMaximum(100);
    ::LoadTemplateLibrary(*library, m_ctx.appDir(), [gauge](int position) {
        if (gauge)
            gauge->setValue(position);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Long enough for the full gauge to be seen.
    pause(100);
}

bool EnrollPanel::CaptureScannerImage()
{
    TerminalLink& l = link();
    ScsiDevice* device = l.usbDevice();
    if (!device)
        return false;
    DeskScanner scanner(*device, l.settings().usbTimeoutMs);
    std::uint16_t quality = FScannerQuality;
    const DeskScanner::Capture result = scanner.captureImage(m_image.data(), quality);
    FScannerQuality = quality;
    if (result != DeskScanner::Capture::Ok)
        return false;
    showImage();
    return true;
}

void EnrollPanel::showImage()
{
    QImage& bitmap = FFingerBitmap;
    if (bitmap.isNull())
        createFingerBitmap();
    // The whole picture at the bitmap's origin: a destination row offset would push it down and
    // cut off its last rows.
    fpengine::VmrShowImage(bitmap.bits(), bitmap.width(), bitmap.height(), int(bitmap.bytesPerLine()), m_image.data(),
                           0, 0, DeskScanner::kImageWidth, DeskScanner::kImageHeight, 0, 0, DeskScanner::kImageWidth,
                           DeskScanner::kImageHeight);
    Img_FP->setPixmap(QPixmap::fromImage(bitmap));
}

void EnrollPanel::FinishScannerCapture()
{
    if (ScsiDevice* device = link().usbDevice())
        DeskScanner(*device, link().settings().usbTimeoutMs).finishCapture();
}

void EnrollPanel::preview()
{
    BusyState& busy = m_ctx.busy();
    busy.setBusy(true);
    FEnrollFinger = -1;
    m_previewing = true;
    const auto done = qScopeGuard([this] { m_previewing = false; });
    while (busy.isBusy()) {
        QCoreApplication::processEvents();
        // The first press is the picture on screen when Save was clicked.
        if (!busy.isBusy())
            break;
        pause(100);
        CaptureScannerImage();
    }
}

void EnrollPanel::U_EnrollClick()
{
    // A terminal operation, the timed download or another capture holds the USB link.
    if (m_ctx.busy().any() || !P_FP)
        return;
    if (m_status)
        m_status->clear();
    QString id = m_id ? m_id->text() : QString();
    if (id.isEmpty())
        return;
    // File names and library owners carry the ID without leading zeros: "042" typed is
    // employee 42, whose files are "42_*.vtp".
    bool numeric = false;
    if (const qint64 value = id.toLongLong(&numeric); numeric)
        id = QString::number(value);

    TerminalLink& l = link();
    l.CurrentTerminal = TMachineInfo{};
    l.CurrentTerminal.Number = 0;
    l.CurrentTerminal.TerminalId = 0;
    l.CurrentTerminal.LinkMode = lmUsb;
    l.CurrentTerminal.IpAddress = QStringLiteral("0");
    if (!l.OpenTerminal()) {
        m_ctx.notice(m_ctx.texts().commText("NoDevice", "Can not connect to the device!"), Prompts::Icon::Question);
        return;
    }

    const QString appDir = m_ctx.appDir();
    L_FP->setText(text("L_FP.Caption", "Press your finger ...\r\n\r\nClick [Save] After seeing clear picture."));
    CB_FP1->setChecked(QFileInfo(TemplateFile::path(appDir, id, 1)).isFile());
    CB_FP2->setChecked(QFileInfo(TemplateFile::path(appDir, id, 2)).isFile());
    P_FP->show();
    P_FP->raise();

    // A failure changes only the prompt; the preview goes on.
    const auto showPrompt = [this](EnrolmentOutcome outcome) {
        L_FP->setText(m_ctx.texts().text(kFrmMain, FingerEnrolment::promptKey(outcome), FingerEnrolment::promptDefault(outcome)));
    };
    const Employees employees(m_ctx.db(), appDir);
    FingerEnrolment enrolment(*library, appDir, [&employees](const QString& owner) { return employees.exists(owner); });
    for (;;) {
        preview();
        if (FEnrollFinger < 1)
            break; // Back
        // Save ended the preview, but the link stays open for the second press: nothing else
        // may use it, nor may the window close, until the link is closed again.
        m_ctx.busy().setBusy(true);
        const int finger = FEnrollFinger;
        // A first press without a usable feature goes back to the preview at once, before a
        // second one is taken.
        if (!enrolment.firstPress(m_image.data(), std::int16_t(FScannerQuality))) {
            showPrompt(EnrolmentOutcome::NoFeature);
            continue;
        }
        // The second press: the finger stays on the glass.
        pause(100);
        CaptureScannerImage();
        const EnrolmentResult result = enrolment.secondPress(m_image.data(), std::int16_t(FScannerQuality), id, finger);
        if (result.outcome != EnrolmentOutcome::Accepted) {
            showPrompt(result.outcome);
            continue;
        }
        if (!result.fileWritten) {
            m_ctx.notice(FormatText(m_ctx.texts().resourceText("TemplateWriteError", "Can not save the fingerprint file %s."),
                                    result.fileName),
                         Prompts::Icon::Stop);
            break;
        }
        (finger == 1 ? CB_FP1 : CB_FP2)->setChecked(true);
        break;
    }

    FinishScannerCapture();
    l.CloseTerminal();
    m_ctx.busy().setBusy(false);
    P_FP->hide();
}

// Save and Back end the preview; while the presses are processed they change nothing.
void EnrollPanel::F_SaveClick()
{
    if (!m_previewing)
        return;
    FEnrollFinger = RB_FP1->isChecked() ? 1 : 2;
    m_ctx.busy().setBusy(false);
}

void EnrollPanel::F_BackClick()
{
    if (!m_previewing)
        return;
    m_ctx.busy().setBusy(false);
}
