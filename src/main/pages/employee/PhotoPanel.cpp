#include "PhotoPanel.h"

#include "CameraPhoto.h"
#include "CameraSource.h"
#include "DatabaseFiles.h"
#include "EmployeeEditor.h"
#include "Employees.h"
#include "FileDialogs.h"
#include "FormText.h"
#include "PageContext.h"
#include "QtCameraSource.h"
#include "dialogs/FrmCameraSet.h"
#include "widgets/Controls.h"
#include "widgets/DialogFilters.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>

using namespace Controls;

PhotoPanel::PhotoPanel(PageContext& context, EmployeeEditor& editor) : QObject(&editor), m_ctx(context), m_editor(editor)
{
    QWidget* area = editor.editorArea();
    m_photoPanel = new QWidget(area);
    m_photoPanel->setObjectName(QStringLiteral("P_Photo"));
    m_photoPanel->setGeometry(area->rect());
    m_photoPanel->setAutoFillBackground(true);
    m_photoPanel->hide();
    m_photoPrompt = new QLabel(m_photoPanel);
    m_photoPrompt->setObjectName(QStringLiteral("L_P"));
    m_photoPrompt->setGeometry(8, 4, 287, 90);
    m_photoPrompt->setAlignment(Qt::AlignCenter);
    m_photoPrompt->setWordWrap(true);
    m_preview = new QLabel(m_photoPanel);
    m_preview->setObjectName(QStringLiteral("Img_P2"));
    m_preview->setGeometry((area->width() - CameraPhoto::kPhotoSize.width()) / 2, 100, CameraPhoto::kPhotoSize.width(),
                           CameraPhoto::kPhotoSize.height());
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    const int y = 100 + CameraPhoto::kPhotoSize.height() + 16;
    m_pOK = button(m_photoPanel, "P_OK", "Save", QRect(16, y, 84, 26));
    m_pBack = button(m_photoPanel, "P_Back", "Back", QRect(108, y, 84, 26));
    m_pSet = button(m_photoPanel, "P_Set", "Set Image", QRect(200, y, 88, 26));
    connect(m_pOK, &QPushButton::clicked, this, &PhotoPanel::P_OKClick);
    connect(m_pBack, &QPushButton::clicked, this, &PhotoPanel::P_BackClick);
    connect(m_pSet, &QPushButton::clicked, this, &PhotoPanel::P_SetClick);

    connect(editor.photoAddButton(), &QPushButton::clicked, this, &PhotoPanel::P_AddClick);
    connect(editor.photoDeleteButton(), &QPushButton::clicked, this, &PhotoPanel::P_DelClick);
    connect(editor.photoTakeButton(), &QPushButton::clicked, this, &PhotoPanel::P_TakeClick);
}

PhotoPanel::~PhotoPanel() = default;

CameraSource& PhotoPanel::camera()
{
    if (!m_camera)
        m_camera = makeCamera ? makeCamera() : std::make_unique<QtCameraSource>();
    return *m_camera;
}

void PhotoPanel::storeShownPicture(const QByteArray& jpeg)
{
    const QString idText = m_editor.idField()->text();
    const auto id = Employees::parseId(idText);
    Employees employees(m_ctx.db(), m_ctx.appDir());
    if (!id || !employees.exists(idText))
        return; // a new ID: the picture is only shown
    employees.setPicture(*id, jpeg); // a refusal keeps the picture shown only
    refreshListAt(*id);
}

void PhotoPanel::P_AddClick()
{
    const QString filter = DialogFilter(m_ctx.texts().resourceText("Opendialog1.Filter1", "Image file (*.jpg)|*.jpg"));
    const QString file = FileDialogs::openFile(m_editor.editorArea()->window(), QString(), m_ctx.appDir(), filter);
    if (file.isEmpty())
        return;
    // The database's own files are read by SQLite alone.
    QByteArray bytes;
    if (!IsDatabaseFile(m_ctx.db(), file)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    // Stored bytes that are no JPEG would show as no photo in the editor and the popup.
    if (!CameraPhoto::isJpeg(bytes)) {
        m_ctx.notice(m_ctx.texts().resourceText("NotJpeg", "The file is not a JPEG picture."));
        return;
    }
    m_editor.showPhoto(bytes);
    storeShownPicture(bytes);
}

void PhotoPanel::P_DelClick()
{
    if (!m_editor.hasPhoto())
        return;
    m_editor.showPhoto({});
    storeShownPicture({});
}

void PhotoPanel::P_TakeClick()
{
    // One busy state: a terminal operation, an enrolment or the timed download holds the
    // program, and a capture already runs.
    if (m_ctx.busy().any() || m_editor.idField()->text().isEmpty())
        return;
    CameraSource& source = camera();
    if (!source.start(m_cameraDevice, m_cameraSize)) {
        source.stop();
        m_ctx.notice(m_ctx.texts().resourceText("NoCamera", "Not find camera."));
        return;
    }
    m_photoPrompt->setText(m_ctx.texts().text(QStringLiteral("FrmMain"), QStringLiteral("L_P.Caption"),
                                              QStringLiteral("\r\n\r\nClick [Save] After seeing clear picture.\r\n\r\n")));
    m_photoPanel->show();
    m_photoPanel->raise();

    BusyState& busy = m_ctx.busy();
    busy.setBusy(true);
    FPhotoResult = -1;
    m_previewing = true;
    QImage last;
    {
        const auto done = qScopeGuard([this, &busy] {
            m_previewing = false;
            busy.setBusy(false);
        });
        while (busy.isBusy()) {
            QCoreApplication::processEvents();
            if (!busy.isBusy())
                break;
            if (pause)
                pause(100);
            else
                QThread::msleep(100);
            const QImage frame = source.frame();
            if (frame.isNull())
                continue;
            last = frame;
            m_preview->setPixmap(QPixmap::fromImage(CameraPhoto::photoOf(frame)));
        }
    }
    if (FPhotoResult == 1 && !last.isNull()) {
        const QByteArray jpeg = CameraPhoto::jpegOf(last);
        m_editor.showPhoto(jpeg);
        storeShownPicture(jpeg);
    }
    source.stop();
    m_preview->clear();
    m_photoPanel->hide();
}

void PhotoPanel::P_OKClick()
{
    if (!m_previewing)
        return;
    FPhotoResult = 1;
    m_ctx.busy().setBusy(false);
}

void PhotoPanel::P_BackClick()
{
    if (!m_previewing)
        return;
    m_ctx.busy().setBusy(false);
}

void PhotoPanel::P_SetClick()
{
    CameraSource& source = camera();
    FrmCameraSet dialog(source, m_cameraDevice, m_cameraSize, m_editor.editorArea()->window());
    ApplyLanguage(&dialog, m_ctx.texts().file(), m_ctx.texts().settings().fontSet);
    if (runCameraSetDialog)
        runCameraSetDialog(dialog);
    else
        dialog.exec();
    if (dialog.result() != QDialog::Accepted)
        return;
    const bool changed = dialog.device() != m_cameraDevice || dialog.frameSize() != m_cameraSize;
    m_cameraDevice = std::max(0, dialog.device());
    m_cameraSize = dialog.frameSize();
    // The preview goes on with the input and size chosen.
    if (changed && m_previewing && !source.start(m_cameraDevice, m_cameraSize))
        m_ctx.busy().setBusy(false);
}
