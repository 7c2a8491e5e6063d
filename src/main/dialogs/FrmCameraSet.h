#pragma once

#include <QDialog>
#include <QList>
#include <QSize>

class CameraSource;
class QComboBox;
class QPushButton;

// "Set Image": which video input the photos are taken with, and at which frame size.
class FrmCameraSet : public QDialog
{
    Q_OBJECT
public:
    FrmCameraSet(CameraSource& camera, int device, const QSize& size, QWidget* parent = nullptr);

    int device() const;
    // The size chosen; empty for the input's own choice.
    QSize frameSize() const;

    QComboBox* CB_Camera = nullptr;
    QComboBox* CB_Size = nullptr;
    QPushButton* S_OK = nullptr;
    QPushButton* S_Exit = nullptr;

private:
    void fillSizes(const QSize& chosen);

    CameraSource& m_camera;
};
