// Any bytes as a recording file, opened as the media player opens one: the
// frame source indexes it and decodes its first frame, which is converted to
// a picture of the recording's own size for display.

#include "FuzzSupport.h"

#include "toolkit/Error.h"
#include "video/ffmpeg/FrameConverter.h"
#include "video/ffmpeg/FrameSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// The recording is opened by name, so each input is written to a file first.
QString recordingPath()
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("recording"));
    return path;
}

void writeRecording(const std::uint8_t* data, std::size_t size)
{
    QFile file(recordingPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the fuzzed recording");
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startOffscreenApplication(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeRecording(data, size);
    try {
        video::ffmpeg::FrameSource source(recordingPath());
        const video::ffmpeg::FrameSource::Shown first = source.frame(0);
        if (first.frame)
            video::ffmpeg::FrameConverter().convert(*first.frame, source.frameSize(), source.quarterTurns());
    } catch (const toolkit::Error&) {
    }
    return 0;
}
