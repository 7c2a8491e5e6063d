#pragma once

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

class CameraSource;
class EmployeeEditor;
class FrmCameraSet;
class PageContext;
class QLabel;
class QPushButton;
class QWidget;

// The employee's photo in the editor: added from a JPEG file, deleted, or taken with the camera
// in the panel P_Photo over the editor (a live preview until Save or Back, with FBusy set, and
// "Set Image" for the input and its frame size).
class PhotoPanel : public QObject
{
    Q_OBJECT
public:
    PhotoPanel(PageContext& context, EmployeeEditor& editor);
    ~PhotoPanel() override;

    // After a stored photo: the list shows the employee's row afresh (the page puts it in).
    std::function<void(qint64 userid)> refreshListAt = [](qint64) {};

    // Dialogs and devices; tests put their own in. Empty: the dialog runs modally, the PC's
    // cameras are used, the preview pauses 100 ms between frames.
    std::function<void(FrmCameraSet&)> runCameraSetDialog;
    std::function<std::unique_ptr<CameraSource>()> makeCamera;
    std::function<void(int ms)> pause;
    // The video inputs, made by makeCamera on first use.
    CameraSource& camera();
    // The camera capture's outcome: 1 the picture was accepted, -1 none.
    int FPhotoResult = -1;

    void P_AddClick();
    void P_DelClick();
    void P_TakeClick();
    void P_OKClick();
    void P_BackClick();
    void P_SetClick();

private:
    // Stores the picture shown for the employee of the editor's ID, when he exists.
    void storeShownPicture(const QByteArray& jpeg);

    PageContext& m_ctx;
    EmployeeEditor& m_editor;
    QWidget* m_photoPanel = nullptr;
    QLabel* m_photoPrompt = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pBack = nullptr;
    QPushButton* m_pSet = nullptr;
    std::unique_ptr<CameraSource> m_camera;
    int m_cameraDevice = 0;
    QSize m_cameraSize; // empty: 320 x 240 when offered
    bool m_previewing = false;
};
