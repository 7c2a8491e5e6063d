#pragma once

#include "CameraSource.h"

#include <QMutex>
#include <QVideoFrame>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The video inputs through Qt Multimedia (GStreamer on Linux).
class QtCameraSource : public CameraSource
{
public:
    QtCameraSource();
    ~QtCameraSource() override;

    QStringList devices() const override;
    QList<QSize> frameSizes(int device) const override;
    bool start(int device, const QSize& size) override;
    QImage frame() override;
    void stop() override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    QMutex m_lock;
    QVideoFrame m_latest; // written by the sink, perhaps from the camera's thread
};
