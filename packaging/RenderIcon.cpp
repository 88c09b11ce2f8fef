// Renders the program's icon drawing into a square PNG of one size on a
// transparent background: the sizes of the desktop's icon theme and of the
// window icon are all made from the one drawing.
//   render-icon DRAWING.svg OUTPUT.png SIZE

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage renderIcon(QSvgRenderer& drawing, int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    drawing.render(&painter);
    return icon;
}

// The file appears only once it is complete, so a failed run leaves no icon
// that the next build would take as up to date.
bool writePng(const QImage& icon, const QString& path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && icon.save(&file, "PNG") && file.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DRAWING.svg OUTPUT.png SIZE\n", argv[0]);
        return 2;
    }
    const QString drawingPath = QString::fromLocal8Bit(argv[1]);
    const QString outputPath = QString::fromLocal8Bit(argv[2]);
    bool sizeIsNumber = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&sizeIsNumber);
    if (!sizeIsNumber || size <= 0 || size > 1024) {
        std::fprintf(stderr, "%s: not an icon size: %s\n", argv[0], argv[3]);
        return 2;
    }
    QSvgRenderer drawing(drawingPath);
    if (!drawing.isValid()) {
        std::fprintf(stderr, "%s: not a readable SVG drawing: %s\n", argv[0], argv[1]);
        return 1;
    }
    if (!writePng(renderIcon(drawing, size), outputPath)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
