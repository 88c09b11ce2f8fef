// Starts a program and takes the time until its window is on the screen:
// mapped and painted, seen as the first change of one pixel of the screen
// where the window's client area will lie. Prints the milliseconds and ends
// the program.
//   first-paint X Y PROGRAM
// Reading one pixel is one round trip to the X server, so the pixel is
// watched far more finely than a new process per look could.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kPatienceMs = 30000;

QRgb pixelOnScreen(QScreen& screen, int x, int y)
{
    return screen.grabWindow(0, x, y, 1, 1).toImage().pixel(0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (arguments.size() != 4 || !screen) {
        std::fputs("usage: first-paint X Y PROGRAM (on an X display)\n", stderr);
        return 2;
    }
    const int x = arguments[1].toInt();
    const int y = arguments[2].toInt();
    const QRgb before = pixelOnScreen(*screen, x, y);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer elapsed;
    elapsed.start();
    program.start(arguments[3], {});
    while (pixelOnScreen(*screen, x, y) == before) {
        if (elapsed.elapsed() > kPatienceMs || program.waitForFinished(0) || program.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "first-paint: %s showed nothing at %d,%d\n", qPrintable(arguments[3]), x, y);
            program.kill();
            program.waitForFinished();
            return 1;
        }
        QThread::usleep(200);
    }
    const qint64 milliseconds = elapsed.elapsed();
    program.terminate();
    program.waitForFinished();
    std::printf("%lld\n", static_cast<long long>(milliseconds));
    return 0;
}
