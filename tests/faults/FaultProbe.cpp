// Saves or opens one file and says how it went, for tests that run it under
// strace to make a system call fail or wait: the tests' own process is left
// alone. Prints the error text, if any, on one line of its standard output
// and exits with 0 when the file was saved or opened, 1 when it was refused.
//
//   fault_probe ACTION PATH [COUNT]
//
// ACTION: save-picture (a 70 × 46 picture), save-signal (a line signal file),
// save-bytes (COUNT bytes 'n'), open (the picture at PATH).

#include "SaveTesting.h"

#include "pictures/Picture.h"
#include "toolkit/Error.h"
#include "toolkit/FileSaving.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

void act(const QString& action, const QString& path, const QString& count)
{
    if (action == QLatin1String("save-picture"))
        pictures::savePicture(toolkit::Bitmap(70, 46, 0x00336699), path);
    else if (action == QLatin1String("save-signal"))
        toolkit::saveFile(path, faults::aLineSignalFile());
    else if (action == QLatin1String("save-bytes"))
        toolkit::saveFile(path, QByteArray(count.toInt(), 'n'));
    else if (action == QLatin1String("open"))
        pictures::loadPicture(path);
    else
        std::exit(kUsage);
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int at = 1; at < argc; ++at)
        arguments << QFile::decodeName(argv[at]);
    int outcome = 0;
    try {
        act(arguments.value(0), arguments.value(1), arguments.value(2));
    } catch (const toolkit::Error& error) {
        std::printf("%s\n", error.text().toUtf8().constData());
        outcome = kRefused;
    }
    return outcome;
}
