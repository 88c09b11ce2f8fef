#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace video_tools {

// How a recording is encoded. The container follows from the file name's
// extension; the first encoder of the list that the libraries have is used.
struct RecordingFormat {
    QStringList encoders{QStringLiteral("libx264"), QStringLiteral("mpeg4")};
    int width = 720;
    int height = 576;
    int framesPerSecond = 25;
    int groupOfPictures = 250;  // frames from one keyframe to the next
    int bFrames = 2;
    std::int64_t bitRate = 0;  // 0: the encoder's own quality setting
    QString pixelFormat;       // e.g. "yuv444p"; empty: the encoder's first
    // The YUV matrix and range the pictures are encoded with, by the
    // library's names ("bt709", "bt2020nc"; "tv", "pc"); empty: as the
    // library does unasked (BT.601, at the range of the pixel format). The
    // stream declares them, or, as many encoders write, no matrix at all.
    QString colourMatrix;
    QString colourRange;
    bool declaresMatrix = true;
    // The display matrix the stream declares, as an angle in degrees
    // counterclockwise; 0 writes none.
    double rotation = 0;
    // A camera sensor's noise: every sample of every plane moved by up to so
    // many levels, anew in every frame (as ffmpeg's noise filter adds it);
    // 0 adds none.
    int sensorNoise = 0;
    // Encoder options by name (e.g. a preset), passed as they are.
    QList<QPair<QString, QString>> options;
    // The container's options by name (e.g. "movflags" "+faststart").
    QList<QPair<QString, QString>> containerOptions;
};

// Encodes colour images as a video recording with FFmpeg's libraries.
// Throws std::runtime_error with the library's text when it cannot.
class RecordingWriter {
public:
    RecordingWriter(const QString& path, const RecordingFormat& format);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // The name of the encoder chosen.
    QString encoder() const;
    // Adds one frame; the image is scaled to the recording's size if needed.
    void write(const QImage& frame);
    // Flushes the encoder and completes the file.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Stream-copies the recording at source into target, in the container that
// target's extension picks, the given number of times over, each copy's
// timestamps following on from the copy before: a long recording made by
// looping a short one, as one is made with ffmpeg -stream_loop -c copy. It
// takes no encoding, so hours of recording are written in seconds. Every
// packet of the source's first stream must carry both its timestamps (MP4's
// do). Throws std::runtime_error with the library's text when it cannot.
void writeLooped(const QString& source, const QString& target, int times);

}  // namespace video_tools
