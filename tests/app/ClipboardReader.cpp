// Reads the clipboard's picture as another program on the desktop does and
// writes it to the PNG file named: how a test sees what was copied.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const QImage picture = QGuiApplication::clipboard()->image();
    return !picture.isNull() && picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
