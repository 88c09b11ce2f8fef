// Writes the sample recording and the sample pictures into a folder, so the
// whole assignment can be done without material from elsewhere:
//   blood-circulation.mp4      10 s of 720 x 576 at 25 frames per second
//   dark-picture.bmp           for the brightness characteristic correction
//   low-contrast-picture.bmp   for the contrast enhancement
//   impulse-noise-picture.bmp  for the median filtering

#include "CirculationScene.h"
#include "RecordingWriter.h"
#include "SamplePictures.h"

#include "pictures/Picture.h"
#include "toolkit/Error.h"
#include "toolkit/bitmap/Bitmap.h"

#include <QDir>
#include <QGuiApplication>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <exception>
#include <random>

namespace {

constexpr int kSeconds = 10;
constexpr int kFramesPerSecond = 25;
const QSize kVideoSize(720, 576);
// The workbench's picture area.
const QSize kPictureSize(720, 551);
// The frame the stills are cut from: cells spread along every vessel.
constexpr int kStillFrame = 60;
constexpr double kImpulseShare = 0.06;

void writeRecording(const video_tools::CirculationScene& scene, const QString& path)
{
    video_tools::RecordingFormat format;
    format.width = kVideoSize.width();
    format.height = kVideoSize.height();
    format.framesPerSecond = kFramesPerSecond;
    format.bitRate = 2'400'000;
    format.options = {{QStringLiteral("preset"), QStringLiteral("fast")}};
    video_tools::RecordingWriter writer(path, format);
    for (int frame = 0; frame < kSeconds * kFramesPerSecond; ++frame)
        writer.write(scene.frame(frame));
    writer.finish();
    std::printf("%s (%s)\n", qPrintable(path), qPrintable(writer.encoder()));
}

void writePicture(const QImage& picture, const QString& path)
{
    pictures::savePicture(toolkit::Bitmap::fromImage(picture), path);
    std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        if (!folder.mkpath(QStringLiteral(".")))
            throw toolkit::Error(QStringLiteral("cannot create ") + folder.path());
        const video_tools::CirculationScene scene(kVideoSize, kFramesPerSecond);
        writeRecording(scene, folder.filePath(QStringLiteral("blood-circulation.mp4")));

        const QImage still = scene.frame(kStillFrame, false).copy(QRect(QPoint(0, 0), kPictureSize));
        std::mt19937 random(551);
        writePicture(video_tools::darkened(still), folder.filePath(QStringLiteral("dark-picture.bmp")));
        writePicture(video_tools::lowContrast(still), folder.filePath(QStringLiteral("low-contrast-picture.bmp")));
        writePicture(video_tools::withImpulseNoise(still, kImpulseShare, random),
                     folder.filePath(QStringLiteral("impulse-noise-picture.bmp")));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
