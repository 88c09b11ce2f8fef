#include "Recordings.h"

#include "RecordingWriter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace video_bench {
namespace {

QString recordingsFolder()
{
    static const QString folder = [] {
        const QString kept = QString::fromLocal8Bit(std::getenv("VIDEO_BENCH_RECORDINGS"));
        if (!kept.isEmpty() && QDir().mkpath(kept))
            return QDir(kept).absolutePath();
        static QTemporaryDir temporary;
        return temporary.path();
    }();
    return folder;
}

// The recording of that name in the folder, made by the function given where
// it is not there yet. It is written under another name and renamed once
// complete, so that a run broken off leaves no half a recording to be taken
// for a whole one by the next.
QString madeOnce(const QString& name, const std::function<void(const QString& path)>& make)
{
    const QDir folder(recordingsFolder());
    const QString path = folder.filePath(name);
    if (QFile::exists(path))
        return path;
    const QString partial = folder.filePath(QStringLiteral("partial-") + name);
    make(partial);
    QFile::rename(partial, path);
    return path;
}

// Bars moving across the picture, in groups of 250 frames with B-frames:
// every frame differs from the one before, as in a real recording.
QString movingBars(const QString& name, const video_tools::RecordingFormat& format, int frames)
{
    return madeOnce(name, [&](const QString& path) {
        video_tools::RecordingWriter writer(path, format);
        const QSize size(format.width, format.height);
        QImage frame(size, QImage::Format_RGB32);
        const int barWidth = std::max(1, size.width() / 24);
        for (int n = 0; n < frames; ++n) {
            frame.fill(Qt::darkGray);
            QPainter painter(&frame);
            for (int bar = 0; bar < 8; ++bar)
                painter.fillRect((n * 3 + bar * size.width() / 8) % size.width(), 0, barWidth, size.height(),
                                 QColor::fromHsv(bar * 45, 200, 220));
            painter.end();
            writer.write(frame);
        }
        writer.finish();
    });
}

QString movingBars(const QString& name, QSize size, int frames)
{
    video_tools::RecordingFormat format;
    format.width = size.width();
    format.height = size.height();
    format.options = {{QStringLiteral("preset"), QStringLiteral("ultrafast")}};
    return movingBars(name, format, frames);
}

// 44 s as a camera records it, with three B-frames, under the sensor's noise
// (ffmpeg's noise=alls=20:allf=t) that makes it heavy to decode: some 95
// Mbit/s at 1080p and 18 at standard definition with x264's veryfast preset
// at crf 23. Stalls of the walks showed only on recordings longer than the
// frame cache holds, 30 s and more. Encoding it takes some minutes at 1080p.
QString cameraRecording(const QString& name, QSize size, int groupOfPictures = 250)
{
    video_tools::RecordingFormat format;
    format.width = size.width();
    format.height = size.height();
    format.bFrames = 3;
    format.groupOfPictures = groupOfPictures;
    format.sensorNoise = 20;
    format.options = {{QStringLiteral("preset"), QStringLiteral("veryfast")},
                      {QStringLiteral("crf"), QStringLiteral("23")}};
    return movingBars(name, format, 44 * format.framesPerSecond);
}

const QString& standardCameraRecording()
{
    static const QString path = cameraRecording(QStringLiteral("sd-camera.mp4"), QSize(720, 576));
    return path;
}

const QString& highDefinitionCameraRecording()
{
    static const QString path = cameraRecording(QStringLiteral("hd-camera.mp4"), QSize(1920, 1080));
    return path;
}

const QString& highDefinitionCameraInGroupsOf50()
{
    static const QString path = cameraRecording(QStringLiteral("hd-camera-gop50.mp4"), QSize(1920, 1080), 50);
    return path;
}

// The same packets in another container, as a camera's recording is remuxed
// (ffmpeg -i camera.mp4 -c copy camera.mkv).
QString remuxed(const QString& source, const QString& extension)
{
    const QString name = QFileInfo(source).completeBaseName() + QLatin1Char('.') + extension;
    return madeOnce(name, [&](const QString& path) { video_tools::writeLooped(source, path, 1); });
}

// 40 s, longer than the frame cache holds at either size.
const QString& standardRecording()
{
    static const QString path = movingBars(QStringLiteral("sd.mp4"), QSize(720, 576), 1000);
    return path;
}

const QString& highDefinitionRecording()
{
    static const QString path = movingBars(QStringLiteral("hd.mp4"), QSize(1920, 1080), 1000);
    return path;
}

QString twoHoursInOneGroup(const QString& name)
{
    constexpr int kFrames = 2 * 3600 * 25;
    video_tools::RecordingFormat format;
    format.width = 160;
    format.height = 120;
    format.groupOfPictures = kFrames;
    format.options = {{QStringLiteral("preset"), QStringLiteral("ultrafast")},
                      {QStringLiteral("x264-params"), QStringLiteral("scenecut=0")}};
    return movingBars(name, format, kFrames);
}

}  // namespace

const QString& recordingOfSize(int which)
{
    switch (which) {
    case 0: return standardRecording();
    case 1: return highDefinitionRecording();
    case 2: return standardCameraRecording();
    default: return highDefinitionCameraRecording();
    }
}

const char* sizeName(int which)
{
    const char* const names[] = {"720x576", "1920x1080", "720x576 camera", "1920x1080 camera"};
    return names[which];
}

const QString& shortTinyRecording()
{
    static const QString path = movingBars(QStringLiteral("10s.mp4"), QSize(64, 48), 250);
    return path;
}

const QString& twoHourTinyRecording()
{
    static const QString path = movingBars(QStringLiteral("2h.mp4"), QSize(64, 48), 2 * 3600 * 25);
    return path;
}

const char* const kLoopedContainers[3] = {"mkv", "ts", "mp4"};

const QString& tenSecondsToLoop()
{
    static const QString path = movingBars(QStringLiteral("10s-360p.mp4"), QSize(640, 360), 250);
    return path;
}

// As long recordings are made from short ones (ffmpeg -stream_loop 719 -i
// short.mp4 -c copy long.mkv).
const QString& twoHourLooped(int container)
{
    static QString paths[std::size(kLoopedContainers)];
    QString& path = paths[container];
    if (path.isEmpty())
        path = madeOnce(QStringLiteral("2h-360p.") + QString::fromLatin1(kLoopedContainers[container]),
                        [](const QString& made) { video_tools::writeLooped(tenSecondsToLoop(), made, 720); });
    return path;
}

const QString& fourKMatroska()
{
    static const QString path = movingBars(QStringLiteral("4k.mkv"), QSize(3840, 2160), 75);
    return path;
}

const QString& twoHoursInOneGroupMatroska()
{
    static const QString path = twoHoursInOneGroup(QStringLiteral("2h-one-group.mkv"));
    return path;
}

const QString& twoHoursInOneGroupRaw()
{
    static const QString path = twoHoursInOneGroup(QStringLiteral("2h-one-group.h264"));
    return path;
}

namespace {

struct ComparedRecording {
    const char* name;
    std::function<QString()> make;
};

const ComparedRecording kCompared[] = {
    {"SD camera MP4", [] { return standardCameraRecording(); }},
    {"1080p camera GOP 250 MP4", [] { return highDefinitionCameraRecording(); }},
    {"1080p camera GOP 250 MKV", [] { return remuxed(highDefinitionCameraRecording(), QStringLiteral("mkv")); }},
    {"1080p camera GOP 250 TS", [] { return remuxed(highDefinitionCameraRecording(), QStringLiteral("ts")); }},
    {"1080p camera GOP 50 MP4", [] { return highDefinitionCameraInGroupsOf50(); }},
    {"1080p camera GOP 50 MKV", [] { return remuxed(highDefinitionCameraInGroupsOf50(), QStringLiteral("mkv")); }},
    {"1080p camera GOP 50 TS", [] { return remuxed(highDefinitionCameraInGroupsOf50(), QStringLiteral("ts")); }},
    {"2 h MKV", [] { return twoHourLooped(0); }},
    {"2 h TS", [] { return twoHourLooped(1); }},
    {"2 h MP4", [] { return twoHourLooped(2); }},
};

}  // namespace

int comparedRecordingCount() { return static_cast<int>(std::size(kCompared)); }

const char* comparedRecordingName(int which) { return kCompared[which].name; }

const QString& comparedRecording(int which)
{
    static QString paths[std::size(kCompared)];
    QString& path = paths[which];
    if (path.isEmpty())
        path = kCompared[which].make();
    return path;
}

}  // namespace video_bench
