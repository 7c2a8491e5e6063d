#include "CameraPhoto.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// A frame whose red and green tell where a pixel was: red across, green down.
QImage positionFrame(const QSize& size)
{
    QImage frame(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            frame.setPixel(x, y, qRgb(x * 255 / (size.width() - 1), y * 255 / (size.height() - 1), 128));
    return frame;
}

} // namespace

// Whatever the camera's frame size, the photo is the centre of the picture: frames of 4:3 are
// scaled to 320 x 240, others first lose their sides (or top and bottom) to 4:3.
TEST(CameraPhoto, StoredPhotoIsTheCentredCropAtThreeHundredDpi)
{
    for (const QSize size : {QSize(320, 240), QSize(640, 480), QSize(1280, 720), QSize(240, 320)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QByteArray jpeg = CameraPhoto::jpegOf(positionFrame(size));
        ASSERT_TRUE(CameraPhoto::isJpeg(jpeg));
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer, "JPEG");
        const QImage photo = reader.read();
        ASSERT_EQ(photo.size(), QSize(140, 186));
        EXPECT_NEAR(photo.dotsPerMeterX() * 0.0254, 300, 1);
        EXPECT_NEAR(photo.dotsPerMeterY() * 0.0254, 300, 1);

        // The 4:3 middle of the frame, in frame pixels.
        int w = size.width(), h = size.height();
        if (w * 3 > h * 4)
            w = h * 4 / 3;
        else
            h = w * 3 / 4;
        const double left = (size.width() - w) / 2.0, top = (size.height() - h) / 2.0;
        for (const QPoint p : {QPoint(2, 2), QPoint(70, 93), QPoint(137, 183)}) {
            // Where the photo's pixel lies in the 320 x 240 picture, then in the frame.
            const double fx = left + (90 + p.x() + 0.5) * w / 320.0;
            const double fy = top + (27 + p.y() + 0.5) * h / 240.0;
            const QColor c = photo.pixelColor(p);
            EXPECT_NEAR(c.red(), fx * 255 / (size.width() - 1), 8) << p.x() << "," << p.y();
            EXPECT_NEAR(c.green(), fy * 255 / (size.height() - 1), 8) << p.x() << "," << p.y();
        }
    }
}

TEST(CameraPhoto, OnlyJpegBytesAreJpeg)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    positionFrame(QSize(20, 20)).save(&buffer, "PNG");
    const QByteArray jpeg = CameraPhoto::jpegOf(positionFrame(QSize(320, 240)));
    EXPECT_TRUE(CameraPhoto::isJpeg(jpeg));
    EXPECT_FALSE(CameraPhoto::isJpeg(png));
    EXPECT_FALSE(CameraPhoto::isJpeg(QByteArray()));
    EXPECT_FALSE(CameraPhoto::isJpeg(jpeg.left(40)));
    EXPECT_FALSE(CameraPhoto::isJpeg("ID,Name\r\n1,Ann\r\n"));
    EXPECT_TRUE(CameraPhoto::jpegOf(QImage()).isEmpty());
}
