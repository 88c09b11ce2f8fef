#include "RenderTool.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

namespace assettools {
namespace {

int parseDimension(const char* text)
{
    bool ok = false;
    const int value = QString::fromLocal8Bit(text).toInt(&ok);
    if (!ok || value <= 0 || value > 16384)
        throw RenderError(QStringLiteral("not a picture dimension: %1").arg(QString::fromLocal8Bit(text)));
    return value;
}

// Bitmaps without an alpha channel are written with 24 bits per pixel;
// the file appears only once it is complete.
void writeBitmap(const QImage& picture, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw RenderError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&file, "BMP") || !file.commit())
        throw RenderError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace

QImage whiteCanvas(QSize size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

int runRenderTool(int argc, char** argv, Renderer render)
{
    // The renderers never show a window, so they need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT.bmp WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    try {
        const QSize size(parseDimension(argv[3]), parseDimension(argv[4]));
        const QImage picture = render(QString::fromLocal8Bit(argv[1]), size);
        if (picture.size() != size)
            throw RenderError(QStringLiteral("rendered picture has the wrong size"));
        writeBitmap(picture, QString::fromLocal8Bit(argv[2]));
        return 0;
    } catch (const RenderError& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}

}  // namespace assettools
