#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

// Employee photos: 140 x 186 pixels, stored as JPEG bytes.
namespace CameraPhoto {

inline constexpr QSize kPhotoSize{140, 186};
// The camera's picture as the photo is cut from it, and the photo's place in it (the centre).
inline constexpr QSize kFrameSize{320, 240};
inline constexpr QRect kPhotoRect{90, 27, 140, 186};
inline constexpr int kDpi = 300;
inline constexpr int kJpegQuality = 90;

// A camera frame as a 320 x 240 picture: a frame of another size keeps its centre at 4:3 and is
// scaled, so the photo is always the middle of what the camera saw.
QImage normalisedFrame(const QImage& frame);
// What the photo will show of a frame (the preview while the camera runs).
QImage photoOf(const QImage& frame);
// The stored photo of a frame: its centre 140 x 186 at 300 DPI as JPEG; empty for no frame.
QByteArray jpegOf(const QImage& frame);

// True when the bytes decode as a JPEG picture.
bool isJpeg(const QByteArray& bytes);

} // namespace CameraPhoto
