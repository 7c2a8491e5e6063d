// Draws the picture of one language button of the installer media (75 x 25):
//   mkbuttons <file.png> <language name>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkbuttons <file.png> <language name>\n");
        return 2;
    }
    // Text needs the font machinery of a GUI application, which needs no screen here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QImage image(75, 25, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 25);
    fill.setColorAt(0, QColor(0x3a, 0x9b, 0xd9));
    fill.setColorAt(1, QColor(0x01, 0x6c, 0xb0));
    p.setPen(QPen(QColor(0x01, 0x56, 0x8c), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 74, 24), 5, 5);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 75, 25), Qt::AlignCenter, QString::fromUtf8(argv[2]));
    p.end();
    if (!image.save(QString::fromUtf8(argv[1]), "PNG")) {
        std::fprintf(stderr, "mkbuttons: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
