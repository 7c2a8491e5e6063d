// The employee page's photos: from a JPEG file, deleted, or taken with the camera.
#include "pages/EmployeePage.h"

#include "CameraPhoto.h"
#include "DataModule.h"
#include "DatabaseFiles.h"
#include "Employees.h"
#include "FileDialogs.h"
#include "FormText.h"
#include "FrmMain.h"
#include "dialogs/FrmCameraSet.h"
#include "dialogs/FrmSure.h"
#include "pages/employee/CameraSource.h"
#include "pages/employee/EmployeeListModel.h"
#include "pages/employee/QtCameraSource.h"
#include "widgets/DialogFilters.h"
#include "widgets/RecordGrid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>

EmployeePage::~EmployeePage() = default;

void EmployeePage::buildPhotoPanel(QWidget* editor)
{
    m_photoPanel = new QWidget(editor);
    m_photoPanel->setObjectName(QStringLiteral("P_Photo"));
    m_photoPanel->setGeometry(editor->rect());
    m_photoPanel->setAutoFillBackground(true);
    m_photoPanel->hide();
    m_photoPrompt = new QLabel(m_photoPanel);
    m_photoPrompt->setObjectName(QStringLiteral("L_P"));
    m_photoPrompt->setGeometry(8, 4, 287, 90);
    m_photoPrompt->setAlignment(Qt::AlignCenter);
    m_photoPrompt->setWordWrap(true);
    m_preview = new QLabel(m_photoPanel);
    m_preview->setObjectName(QStringLiteral("Img_P2"));
    m_preview->setGeometry((editor->width() - CameraPhoto::kPhotoSize.width()) / 2, 100, CameraPhoto::kPhotoSize.width(),
                           CameraPhoto::kPhotoSize.height());
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    const int y = 100 + CameraPhoto::kPhotoSize.height() + 16;
    m_pOK = button(m_photoPanel, "P_OK", "Save", QRect(16, y, 84, 26));
    m_pBack = button(m_photoPanel, "P_Back", "Back", QRect(108, y, 84, 26));
    m_pSet = button(m_photoPanel, "P_Set", "Set Image", QRect(200, y, 88, 26));
    connect(m_pOK, &QPushButton::clicked, this, &EmployeePage::P_OKClick);
    connect(m_pBack, &QPushButton::clicked, this, &EmployeePage::P_BackClick);
    connect(m_pSet, &QPushButton::clicked, this, &EmployeePage::P_SetClick);
}

CameraSource& EmployeePage::camera()
{
    if (!m_camera)
        m_camera = makeCamera ? makeCamera() : std::make_unique<QtCameraSource>();
    return *m_camera;
}

void EmployeePage::refreshListAt(qint64 userid)
{
    const int chosen = chosenPosition();
    if (chosen != 0 && m_dept->currentIndex() != chosen)
        return;
    requery();
    const int row = m_model->rowOf(userid);
    m_grid->clearSelection();
    if (row >= 0)
        selectOnlyRow(row);
}

void EmployeePage::P_AddClick()
{
    const QString filter = DialogFilter(text("Resource", "Opendialog1.Filter1", "Image file (*.jpg)|*.jpg"));
    const QString file = FileDialogs::openFile(m_panel->window(), QString(), m_main.appDir(), filter);
    if (file.isEmpty())
        return;
    // The database's own files are read by SQLite alone.
    QByteArray bytes;
    if (!IsDatabaseFile(m_main.dm().db(), file)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    // Stored bytes that are no JPEG would show as no photo in the editor and the popup.
    if (!CameraPhoto::isJpeg(bytes)) {
        m_main.notice(text("Resource", "NotJpeg", "The file is not a JPEG picture."));
        return;
    }
    showPhoto(bytes);
    const auto id = Employees::parseId(m_id->text());
    if (!id)
        return;
    Employees employees(m_main.dm().db(), m_main.appDir());
    if (!employees.exists(m_id->text()))
        return; // a new ID: the picture is only shown
    employees.setPicture(*id, bytes); // a refusal keeps the picture shown only
    refreshListAt(*id);
}

void EmployeePage::P_DelClick()
{
    if (m_photo->pixmap().isNull())
        return;
    showPhoto({});
    const auto id = Employees::parseId(m_id->text());
    Employees employees(m_main.dm().db(), m_main.appDir());
    if (!id || !employees.exists(m_id->text()))
        return;
    employees.setPicture(*id, {});
    refreshListAt(*id);
}

void EmployeePage::P_TakeClick()
{
    // One busy state: a terminal operation, an enrolment or the timed download holds the
    // program, and a capture already runs.
    if (m_main.FBusy || m_main.FAutoBusy || m_id->text().isEmpty())
        return;
    CameraSource& source = camera();
    if (!source.start(m_cameraDevice, m_cameraSize)) {
        source.stop();
        m_main.notice(text("Resource", "NoCamera", "Not find camera."));
        return;
    }
    m_photoPrompt->setText(text("FrmMain", "L_P.Caption", "\r\n\r\nClick [Save] After seeing clear picture.\r\n\r\n"));
    m_photoPanel->show();
    m_photoPanel->raise();

    m_main.FBusy = true;
    FPhotoResult = -1;
    m_previewing = true;
    QImage last;
    {
        const auto done = qScopeGuard([this] {
            m_previewing = false;
            m_main.FBusy = false;
        });
        while (m_main.FBusy) {
            QCoreApplication::processEvents();
            if (!m_main.FBusy)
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
        showPhoto(jpeg);
        const auto id = Employees::parseId(m_id->text());
        Employees employees(m_main.dm().db(), m_main.appDir());
        if (id && employees.exists(m_id->text())) {
            employees.setPicture(*id, jpeg);
            refreshListAt(*id);
        }
    }
    source.stop();
    m_preview->clear();
    m_photoPanel->hide();
}

void EmployeePage::P_OKClick()
{
    if (!m_previewing)
        return;
    FPhotoResult = 1;
    m_main.FBusy = false;
}

void EmployeePage::P_BackClick()
{
    if (!m_previewing)
        return;
    m_main.FBusy = false;
}

void EmployeePage::P_SetClick()
{
    CameraSource& source = camera();
    FrmCameraSet dialog(source, m_cameraDevice, m_cameraSize, m_panel->window());
    ApplyLanguage(&dialog, m_main.language(), m_main.settings().fontSet);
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
        m_main.FBusy = false;
}
