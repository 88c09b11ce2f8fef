// Renders a metafile into a PNG, to look at what the player draws:
//   render_metafile <picture.emf|picture.wmf> <out.png>

#include "toolkit/Error.h"
#include "pictures/metafile/Metafile.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <picture.emf|picture.wmf> <out.png>\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray bytes = file.readAll();
    try {
        const bool enhanced = QString::fromLocal8Bit(argv[1]).endsWith(QStringLiteral(".emf"), Qt::CaseInsensitive);
        const toolkit::Bitmap picture = enhanced ? pictures::metafile::renderEnhancedMetafile(bytes)
                                                 : pictures::metafile::renderWindowsMetafile(bytes);
        return picture.image().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    } catch (const toolkit::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
