#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

// The video inputs of the PC as the photo capture needs them; tests give a source of their own.
class CameraSource
{
public:
    virtual ~CameraSource() = default;

    // The names of the video inputs, the first one first.
    virtual QStringList devices() const = 0;
    // The frame sizes a video input offers.
    virtual QList<QSize> frameSizes(int device) const = 0;
    // Starts an input at a frame size (an empty size: 320 x 240 when offered, else the input's
    // own choice); false when there is no such input or it does not start.
    virtual bool start(int device, const QSize& size) = 0;
    // The latest frame; null before the first arrives.
    virtual QImage frame() = 0;
    virtual void stop() = 0;
};
