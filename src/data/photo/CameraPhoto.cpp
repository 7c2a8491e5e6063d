/*
 * Turns a camera frame into the stored employee photo and checks that bytes are a JPEG. The steps
 * build on each other: normalise the frame, cut the photo from its centre, encode it. A null image
 * passes through them as an empty result.
 */
#include "CameraPhoto.h"

#include <QBuffer>
#include <QImageReader>

namespace CameraPhoto {

QImage normalisedFrame(const QImage& frame)
{
    if (frame.isNull())
        return {};
    if (frame.size() == kFrameSize)
        return frame.convertToFormat(QImage::Format_RGB32);
    // The largest 4:3 rectangle in the middle of the frame.
    int w = frame.width();
    int h = frame.height();
    // Cross-multiplying compares with 4:3 in whole numbers: 1280 x 720 gives 3840 > 2880, so w
    // becomes 960 and each side loses 160.
    if (w * 3 > h * 4)
        w = h * 4 / 3;
    else
        h = w * 3 / 4;
    const QRect middle((frame.width() - w) / 2, (frame.height() - h) / 2, w, h);
    return frame.copy(middle)
        .scaled(kFrameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QImage photoOf(const QImage& frame)
{
    const QImage normal = normalisedFrame(frame);
    if (normal.isNull())
        return {};
    QImage photo = normal.copy(kPhotoRect);
    // An inch is 0.0254 m, so 300 DPI becomes 11811 dots per metre.
    const int dotsPerMetre = qRound(kDpi / 0.0254);
    photo.setDotsPerMeterX(dotsPerMetre);
    photo.setDotsPerMeterY(dotsPerMetre);
    return photo;
}

QByteArray jpegOf(const QImage& frame)
{
    const QImage photo = photoOf(frame);
    if (photo.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!photo.save(&buffer, "JPEG", kJpegQuality))
        return {};
    return bytes;
}

bool isJpeg(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    // Without this the reader could pick another format's handler from the content and accept a
    // picture that is no JPEG.
    reader.setDecideFormatFromContent(false);
    return reader.canRead() && !reader.read().isNull();
}

} // namespace CameraPhoto
