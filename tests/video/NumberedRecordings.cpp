#include "NumberedRecordings.h"

#include "toolkit/input/FileName.h"
#include "video/ffmpeg/FrameConverter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QTransform>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace numbered {

namespace {

// 12 bits in 4 x 3 blocks; a frame number is at most 4095.
constexpr int kColumns = 4;
constexpr int kRows = 3;
constexpr int kBits = kColumns * kRows;

QRectF blockOf(int bit, QSizeF size)
{
    const qreal width = size.width() / kColumns;
    const qreal height = size.height() / kRows;
    return QRectF((bit % kColumns) * width, (bit / kColumns) * height, width, height);
}

video_tools::RecordingFormat smallFormat(QStringList encoders, int groupOfPictures, int bFrames)
{
    video_tools::RecordingFormat format;
    format.encoders = std::move(encoders);
    format.width = 320;
    format.height = 240;
    format.groupOfPictures = groupOfPictures;
    format.bFrames = bFrames;
    // No extra keyframes where the pattern changes a lot.
    format.options = {{QStringLiteral("preset"), QStringLiteral("veryfast")},
                      {QStringLiteral("x264-params"), QStringLiteral("scenecut=0")},
                      {QStringLiteral("sc_threshold"), QStringLiteral("1000000000")}};
    return format;
}

// The red mark takes a sixteenth of each side: clear of the middle of the
// corner's block, where the frame number is read.
constexpr int kMarkFraction = 16;

QRectF cornerOf(int corner, QSizeF size)
{
    const QSizeF mark(size.width() / kMarkFraction, size.height() / kMarkFraction);
    const bool right = corner == 1 || corner == 2;
    const bool bottom = corner >= 2;
    return QRectF(QPointF(right ? size.width() - mark.width() : 0, bottom ? size.height() - mark.height() : 0), mark);
}

void markCorner(QImage& image)
{
    QPainter painter(&image);
    painter.fillRect(cornerOf(0, image.size()), Qt::red);
}

bool isMarked(const QImage& image, int corner)
{
    // The middle of the mark, clear of colour bleeding at its edges.
    const QRectF mark = cornerOf(corner, image.size());
    const QRgb colour = image.pixel(mark.center().toPoint());
    return qRed(colour) > 160 && qGreen(colour) < 96 && qBlue(colour) < 96;
}

QTemporaryDir& folder()
{
    // Emptied by the names' bytes: Qt's own removal cannot name a file
    // whose name is not UTF-8, and would leave it behind.
    struct Scratch {
        QTemporaryDir dir;
        ~Scratch() { std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString()); }
    };
    static Scratch scratch;
    return scratch.dir;
}

void write(const Recording& recording, const QString& path)
{
    av_log_set_level(AV_LOG_ERROR);
    video_tools::RecordingWriter writer(path, recording.format);
    const QSize size(recording.format.width, recording.format.height);
    for (int frame = 0; frame < recording.frames; ++frame) {
        QImage image = frameShowing(frame, size);
        if (recording.markedCorner)
            markCorner(image);
        writer.write(image);
    }
    writer.finish();
}

// Everything the file of a recording follows from, in one line.
QString recipeOf(const Recording& recording)
{
    const video_tools::RecordingFormat& format = recording.format;
    QStringList options;
    for (const auto& [name, value] : format.options)
        options << name + QLatin1Char('=') + value;
    return QStringLiteral("%1 %2 frames%3 %4 %5x%6 %7 fps gop %8 b %9 rate %10 %11 turned %12 %13")
        .arg(QString::fromLatin1(recording.fileName))
        .arg(recording.frames)
        .arg(recording.markedCorner ? QStringLiteral(" marked") : QString())
        .arg(format.encoders.join(QLatin1Char(',')))
        .arg(format.width)
        .arg(format.height)
        .arg(format.framesPerSecond)
        .arg(format.groupOfPictures)
        .arg(format.bFrames)
        .arg(format.bitRate)
        .arg(format.pixelFormat)
        .arg(format.rotation)
        .arg(options.join(QLatin1Char(',')));
}

// Every case runs in a process of its own, and most ask for the same few
// recordings: each is made once for a build of the test program and kept in
// the build tree, in a folder named after the program's build (a rebuilt
// program may draw or encode them differently, so it makes them afresh) and
// under a name that carries a digest of its recipe. The folder of an earlier
// build is removed when a new one is made.
QString cacheFolder()
{
    static const QString path = [] {
        const QFileInfo program(QCoreApplication::applicationFilePath());
        const QString build =
            QStringLiteral("build-%1-%2").arg(program.lastModified().toMSecsSinceEpoch()).arg(program.size());
        QDir cache(QStringLiteral(RECORDING_CACHE));
        if (!cache.exists(build))
            for (const QString& earlier : cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (earlier != build)  // another process of this build may have made it meanwhile
                    QDir(cache.filePath(earlier)).removeRecursively();
        if (!cache.mkpath(build))
            throw std::runtime_error("cannot make the folder of recordings " + cache.filePath(build).toStdString());
        return cache.filePath(build);
    }();
    return path;
}

// Several processes may ask for the same recording at once: one makes it
// under a lock while the others wait, and it comes into place whole, so a
// process that stops halfway leaves nothing that looks made.
QString madeOnce(const Recording& recording)
{
    const QDir folder(cacheFolder());
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(recipeOf(recording).toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    const QString path = folder.filePath(digest + QLatin1Char('-') + QString::fromLatin1(recording.fileName));
    QLockFile lock(path + QStringLiteral(".lock"));
    // Only a lock whose process has ended is stale: making a long recording
    // under the sanitizers takes a while.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("cannot lock " + path.toStdString());
    if (!QFileInfo::exists(path)) {
        // The extension picks the container, so the file being made keeps it.
        const QString making = folder.filePath(QStringLiteral("making-%1-").arg(QCoreApplication::applicationPid()) +
                                               QString::fromLatin1(recording.fileName));
        write(recording, making);
        if (std::rename(QFile::encodeName(making).constData(), QFile::encodeName(path).constData()) != 0)
            throw std::runtime_error("cannot move " + making.toStdString() + " into place");
    }
    return path;
}

}  // namespace

Recording intraOnly() { return {"intra", "intra.avi", smallFormat({QStringLiteral("mjpeg")}, 1, 0), 60}; }

Recording longGopH264() { return {"h264", "long-gop.mp4", smallFormat({QStringLiteral("libx264")}, 250, 2), 300}; }

Recording longGopMpeg4() { return {"mpeg4", "long-gop.mkv", smallFormat({QStringLiteral("mpeg4")}, 250, 2), 300}; }

Recording bFramesAvi() { return {"mpeg4_avi", "b-frames.avi", smallFormat({QStringLiteral("mpeg4")}, 24, 2), 60}; }

Recording bFramesMp4() { return {"mpeg4_mp4", "b-frames.mp4", smallFormat({QStringLiteral("mpeg4")}, 24, 2), 60}; }

Recording openGopTs()
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("libx264")}, 24, 2);
    format.options.append({QStringLiteral("x264-params"), QStringLiteral("scenecut=0:open-gop=1")});
    return {"h264_ts", "open-gop.ts", format, 60};
}

Recording vp9WebM()
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("libvpx-vp9")}, 24, 0);
    format.options.append({QStringLiteral("cpu-used"), QStringLiteral("8")});
    return {"vp9_webm", "vp9.webm", format, 60};
}

Recording fullChromaMkv()
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("libx264")}, 24, 2);
    format.pixelFormat = QStringLiteral("yuv444p");
    return {"h264_444_mkv", "full-chroma.mkv", format, 60};
}

Recording oddSizeAvi()
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("mpeg4")}, 24, 2);
    format.width = 721;
    format.height = 577;
    return {"odd_size", "odd-size.avi", format, 60};
}

Recording highDefinition()
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("libx264")}, 250, 2);
    format.width = 1920;
    format.height = 1080;
    format.options.append({QStringLiteral("preset"), QStringLiteral("ultrafast")});
    return {"hd", "high-definition.mp4", format, 25};
}

Recording highDefinitionInThreeGroups()
{
    Recording recording = highDefinition();
    recording.name = "hd_three_groups";
    recording.fileName = "high-definition-three-groups.mp4";
    recording.format.groupOfPictures = 50;
    recording.frames = 150;
    return recording;
}

Recording noisyInThreeGroups(const char* container)
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("libx264")}, 100, 3);
    format.sensorNoise = 20;
    return std::strcmp(container, "mkv") == 0 ? Recording{"noisy_mkv", "noisy.mkv", format, 300}
                                               : Recording{"noisy_mp4", "noisy.mp4", format, 300};
}

Recording indexAtTheFront()
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("libx264")}, 24, 2);
    format.containerOptions = {{QStringLiteral("movflags"), QStringLiteral("+faststart")}};
    return {"index_ahead", "index-ahead.mp4", format, 100};
}

Recording rawH264() { return {"h264_raw", "raw.h264", smallFormat({QStringLiteral("libx264")}, 24, 2), 60}; }

Recording rawHevc() { return {"hevc_raw", "raw.hevc", smallFormat({QStringLiteral("libx265")}, 24, 2), 60}; }

std::vector<Recording> everyKind()
{
    return {intraOnly(), longGopH264(),   longGopMpeg4(), bFramesAvi(), bFramesMp4(), openGopTs(),
            vp9WebM(),   fullChromaMkv(), oddSizeAvi(),   rawH264(),    rawHevc()};
}

std::vector<Recording> longRecordings()
{
    const auto longOne = [](const char* name, const char* fileName, const char* encoder, bool openGroups = false) {
        video_tools::RecordingFormat format = smallFormat({QString::fromLatin1(encoder)}, 100, 2);
        format.width = 160;
        format.height = 120;
        if (openGroups)
            format.options.append({QStringLiteral("x264-params"), QStringLiteral("scenecut=0:open-gop=1")});
        return Recording{name, fileName, format, 1000};
    };
    return {longOne("long_mp4", "long.mp4", "libx264"), longOne("long_avi", "long.avi", "mpeg4"),
            longOne("long_mkv", "long.mkv", "libx264"), longOne("long_ts", "long-open-gop.ts", "libx264", true)};
}

bool listsEveryPacket(const Recording& recording)
{
    const QString name = QString::fromLatin1(recording.fileName);
    return name.endsWith(QStringLiteral(".mp4")) || name.endsWith(QStringLiteral(".avi"));
}

QString loopedLongRecording(const QString& fileName, int times)
{
    const QString path = scratchPath(QStringLiteral("%1-times-").arg(times) + fileName);
    if (!QFile::exists(path))
        video_tools::writeLooped(pathOf(longRecordings().front()), path, times);
    return path;
}

Recording turned(const char* fileName, double rotation)
{
    video_tools::RecordingFormat format = smallFormat({QStringLiteral("mpeg4")}, 12, 0);
    // Small enough to be shown at its own size, turned, on a test's surface.
    format.width = 160;
    format.height = 120;
    format.rotation = rotation;
    return {fileName, fileName, format, 3, true};
}

int declaredQuarterTurns(const QString& path)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return -1;
    std::size_t size = 0;
    const std::uint8_t* matrix = av_stream_get_side_data(input->streams[0], AV_PKT_DATA_DISPLAYMATRIX, &size);
    const double counterclockwise = matrix ? av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)) : 0;
    avformat_close_input(&input);
    const long turns = std::lround(-counterclockwise / 90) % 4;
    return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

int markedCorner(const QImage& image)
{
    int found = -1;
    for (int corner = 0; corner < 4; ++corner) {
        if (!isMarked(image, corner))
            continue;
        if (found >= 0)
            return -1;
        found = corner;
    }
    return found;
}

QImage turnedBack(const QImage& image, int quarterTurns)
{
    return image.transformed(QTransform().rotate(-90 * quarterTurns));
}

std::string nameOf(const testing::TestParamInfo<Recording>& tested) { return tested.param.name; }

void PrintTo(const Recording& recording, std::ostream* out) { *out << recording.fileName; }

QString pathOf(const Recording& recording)
{
    static std::map<QString, QString> made;
    auto& path = made[recipeOf(recording)];
    if (path.isEmpty())
        path = madeOnce(recording);
    return path;
}

QString scratchPath(const QString& name) { return QDir(folder().path()).filePath(name); }

QString copiedUnderBytes(const Recording& recording, QByteArrayView name)
{
    // Copied under a plain name, then renamed by the bytes: Qt would make
    // other bytes of a name that is not UTF-8.
    const QString plain = scratchPath(QStringLiteral("copy-") + QString::fromLatin1(name.toByteArray().toHex()));
    const QByteArray bytes = QFile::encodeName(folder().path()) + '/' + name.toByteArray();
    if (!QFile::copy(pathOf(recording), plain) || std::rename(QFile::encodeName(plain).constData(), bytes.constData()))
        throw std::runtime_error("cannot copy the recording under the name " +
                                 name.toByteArray().toHex().toStdString());
    return toolkit::input::fileNameFromBytes(bytes);
}

QImage frameShowing(int number, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (int bit = 0; bit < kBits; ++bit)
        if (number & (1 << bit))
            painter.fillRect(blockOf(bit, size), Qt::white);
    return image;
}

int numberShownIn(const QImage& image)
{
    int number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        // The middle third of a block is clear of ringing at its edges.
        const QRectF block = blockOf(bit, image.size());
        const QRect middle =
            block.adjusted(block.width() / 3, block.height() / 3, -block.width() / 3, -block.height() / 3).toRect();
        long sum = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x)
                sum += qGray(image.pixel(x, y));
        const long mean = sum / (static_cast<long>(middle.width()) * middle.height());
        if (mean > 160)
            number |= 1 << bit;
        else if (mean > 96)
            return -1;
    }
    return number;
}

int numberShownBy(const video::ffmpeg::FrameCache::Frame& frame)
{
    if (!frame)
        return -1;
    video::ffmpeg::FrameConverter converter;
    return numberShownIn(converter.convert(*frame, QSize(160, 120)));
}

bool eventually(const std::function<bool()>& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace numbered
