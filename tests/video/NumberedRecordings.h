#pragma once

#include "RecordingWriter.h"

#include "video/ffmpeg/FrameCache.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Small recordings made at test time whose frames carry their own numbers as
// a pattern of black and white blocks, coarse enough to survive lossy coding
// and scaling: the frame on display can be read back from the window.
namespace numbered {

struct Recording {
    const char* name;
    const char* fileName;  // the extension picks the container
    video_tools::RecordingFormat format;
    int frames;
    bool markedCorner = false;  // the top-left corner of every frame red
};

// Every frame its own keyframe: Motion JPEG in AVI.
Recording intraOnly();
// One group of 250 frames and the start of the next: H.264 with B-frames in MP4.
Recording longGopH264();
// The same with MPEG-4 part 2 in Matroska.
Recording longGopMpeg4();
// Short recordings in groups of 24 frames, each of a kind that numbers or
// decodes its frames its own way: MPEG-4 part 2 with B-frames in AVI (decoding
// times only) and in MP4; H.264 in MPEG-TS with open groups (leading B-frames
// refer to the group before); VP9 in WebM (hidden frames); H.264 in 4:4:4 in
// Matroska; and MPEG-4 part 2 with B-frames at an odd frame size.
Recording bFramesAvi();
Recording bFramesMp4();
Recording openGopTs();
Recording vp9WebM();
Recording fullChromaMkv();
Recording oddSizeAvi();
// Raw streams, without a container and so without timestamps, in groups of 24
// with B-frames: H.264, and HEVC, whose B-frames refer to one another.
Recording rawH264();
Recording rawHevc();

// A second of 1920 x 1080, one group of pictures: H.264 in MP4.
Recording highDefinition();
// 1080p in three groups of 50: its end, past the first group, takes long
// enough to decode that a press right after opening comes meanwhile.
Recording highDefinitionInThreeGroups();
// 300 frames in groups of 100 under a camera sensor's noise, which leaves
// the coder nothing to save: every frame takes some tens of kilobytes, and the
// file's header little beside them. H.264 with B-frames, in MP4 or in
// Matroska.
Recording noisyInThreeGroups(const char* container);
// 100 frames of H.264 with B-frames in MP4 with its index written ahead of
// the data, as cameras write it (and the ffmpeg tool with +faststart).
Recording indexAtTheFront();

// All of them, for tests that hold for every kind of recording, and the name
// of one in a test's name.
std::vector<Recording> everyKind();

// Recordings of 1000 frames in groups of 100, far more than their two ends
// hold: in MP4 (H.264) and AVI (MPEG-4 part 2), whose containers list every
// packet, both with B-frames; in Matroska (H.264) and MPEG-TS (H.264 with open
// groups), which do not.
std::vector<Recording> longRecordings();
// Whether the recording's container lists every packet.
bool listsEveryPacket(const Recording& recording);
// The long recording in MP4, whose every packet is timed, stream-copied
// the given number of times over into the container that the file name's
// extension picks, each copy's timestamps following on from the copy before,
// as long recordings are made by looping a short one: it takes no encoding,
// so an hour of recording is written in a moment. Frame N of the copy shows
// N modulo the recording's frames.
QString loopedLongRecording(const QString& fileName, int times);

// A few frames in MP4 whose stream declares a display matrix of the given
// angle (degrees counterclockwise), their top-left corner marked.
Recording turned(const char* fileName, double rotation);
// The clockwise quarter turns the file's display matrix asks for, read back
// from the file.
int declaredQuarterTurns(const QString& path);
// Which corner of an image carries the mark: 0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left; -1 for none or more than one.
int markedCorner(const QImage& image);
// The image turned back counterclockwise by whole quarter turns.
QImage turnedBack(const QImage& image, int quarterTurns);
std::string nameOf(const testing::TestParamInfo<Recording>& tested);
void PrintTo(const Recording& recording, std::ostream* out);

// The recording's file, made on first use by any process of this build of
// the test program and kept in the build tree for the others.
QString pathOf(const Recording& recording);
// A fresh file name in a folder that lasts for the test program's run, for
// files a test makes itself.
QString scratchPath(const QString& name);
// A copy of the recording in that folder under a name of the given bytes,
// which need not be UTF-8 (an old archive's CP1251, say), and the name the
// program knows it by, as toolkit::input::fileNameFromBytes makes it.
QString copiedUnderBytes(const Recording& recording, QByteArrayView name);

QImage frameShowing(int number, QSize size);
// The number a frame shows, -1 where the pattern cannot be read.
int numberShownIn(const QImage& image);
// The number a decoded frame shows, -1 for none.
int numberShownBy(const video::ffmpeg::FrameCache::Frame& frame);

// Whether the condition comes true within a patience long enough for any
// decoding or reading meant to happen; the tests never measure how long it
// took. What they wait for is the worker's being done, which comes also
// where a fault keeps a frame from coming: such a fault fails at once.
bool eventually(const std::function<bool()>& condition);

}  // namespace numbered
