// Opens a recording with the video module found where a program in the
// folder given looks for it, as the program does for its first recording, and
// prints the recording's frame count. The package test runs it on the
// unpacked package: the module is where the installed program finds it, and
// it decodes.
//   video-module-probe PROGRAM_FOLDER RECORDING

#include "toolkit/Error.h"
#include "video/player/VideoModule.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: video-module-probe PROGRAM_FOLDER RECORDING\n", stderr);
        return 2;
    }
    try {
        const video::VideoStage& stage = video::player::loadVideoStage(video::player::videoModuleFolders(arguments[1]));
        std::printf("%d frames\n", stage.open(arguments[2])->frameCount());
    } catch (const toolkit::Error& error) {
        std::fprintf(stderr, "video-module-probe: %s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
