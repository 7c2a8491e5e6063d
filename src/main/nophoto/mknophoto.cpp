// Draws "NoPhoto.bmp", the picture shown for an employee without a photo: mknophoto <file>.
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mknophoto <file>\n");
        return 2;
    }
    // The photo size of an employee: 140 x 186.
    QImage image(140, 186, QImage::Format_RGB32);
    image.fill(QColor(0xe8, 0xec, 0xf0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb4, 0xbe, 0xc8));
    p.drawEllipse(QRectF(42, 34, 56, 62));                       // head
    QPainterPath body;
    body.addRoundedRect(QRectF(18, 106, 104, 100), 46, 46);      // shoulders, cut by the frame
    p.drawPath(body);
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "BMP")) {
        std::fprintf(stderr, "mknophoto: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
