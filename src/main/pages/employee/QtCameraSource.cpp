#include "QtCameraSource.h"

#include "CameraPhoto.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QVideoSink>

namespace {

QList<QCameraDevice> inputs()
{
    return QMediaDevices::videoInputs();
}

} // namespace

QtCameraSource::QtCameraSource() = default;

QtCameraSource::~QtCameraSource()
{
    stop();
}

QStringList QtCameraSource::devices() const
{
    QStringList names;
    for (const QCameraDevice& d : inputs())
        names << d.description();
    return names;
}

QList<QSize> QtCameraSource::frameSizes(int device) const
{
    const QList<QCameraDevice> all = inputs();
    if (device < 0 || device >= all.size())
        return {};
    QList<QSize> sizes;
    for (const QCameraFormat& f : all.at(device).videoFormats())
        if (!sizes.contains(f.resolution()))
            sizes << f.resolution();
    std::sort(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) {
        return a.width() * a.height() < b.width() * b.height();
    });
    return sizes;
}

bool QtCameraSource::start(int device, const QSize& size)
{
    stop();
    const QList<QCameraDevice> all = inputs();
    if (device < 0 || device >= all.size())
        return false;
    const QSize wanted = size.isEmpty() ? CameraPhoto::kFrameSize : size;
    m_camera = std::make_unique<QCamera>(all.at(device));
    for (const QCameraFormat& f : all.at(device).videoFormats())
        if (f.resolution() == wanted) {
            m_camera->setCameraFormat(f);
            break;
        }
    m_sink = std::make_unique<QVideoSink>();
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_sink.get(), [this](const QVideoFrame& f) {
        QMutexLocker lock(&m_lock);
        m_latest = f;
    }, Qt::DirectConnection);
    m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    m_camera->start();
    if (m_camera->error() != QCamera::NoError) {
        stop();
        return false;
    }
    return true;
}

QImage QtCameraSource::frame()
{
    QVideoFrame f;
    {
        QMutexLocker lock(&m_lock);
        f = m_latest;
    }
    return f.isValid() ? f.toImage() : QImage();
}

void QtCameraSource::stop()
{
    if (m_camera)
        m_camera->stop();
    m_session.reset();
    m_sink.reset();
    m_camera.reset();
    QMutexLocker lock(&m_lock);
    m_latest = QVideoFrame();
}
