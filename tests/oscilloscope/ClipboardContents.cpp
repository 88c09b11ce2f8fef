// Reads the clipboard as another program on the desktop does: its text to
// standard output, or its picture to the PNG file named.
//   clipboard-contents text | image FILE
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (kind == "text" && argc == 2) {
        const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
        return std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout) ==
                       static_cast<std::size_t>(text.size())
                   ? 0
                   : 1;
    }
    if (kind == "image" && argc == 3) {
        const QImage picture = QGuiApplication::clipboard()->image();
        return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    }
    return 2;
}
