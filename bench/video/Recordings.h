#pragma once

// The recordings the media bench times the player on, made with FFmpeg's
// libraries the first time one is asked for. They are written into the
// folder named by VIDEO_BENCH_RECORDINGS where it is set, and kept there for
// the next run (encoding the 1080p ones takes minutes; a pinned run after an
// unpinned one finds them made); else into a temporary folder gone at exit.

#include <QSize>
#include <QString>

namespace video_bench {

// 0 and 1: bars at standard definition and 1080p, 40 s; 2 and 3: the same as
// a camera records them, 44 s.
const QString& recordingOfSize(int which);
const char* sizeName(int which);

// 10 s and 2 h of 64 x 48: opening costs by the number of packets.
const QString& shortTinyRecording();
const QString& twoHourTinyRecording();

// Ten seconds of 640 x 360 and two hours of it stream-copied 720 times over
// in each container (0: MKV, 1: MPEG-TS, 2: MP4).
extern const char* const kLoopedContainers[3];
const QString& tenSecondsToLoop();
const QString& twoHourLooped(int container);

// 4K in Matroska, one group of 75 frames; two hours of 160 x 120 in one group
// in Matroska and as a raw H.264 stream.
const QString& fourKMatroska();
const QString& twoHoursInOneGroupMatroska();
const QString& twoHoursInOneGroupRaw();

// The recordings the player is set beside the library alone and mpv on:
// standard definition as a camera records it; 1080p as a camera records it
// (some 95 Mbit/s) in groups of 250 and of 50, each in MP4, MKV and MPEG-TS;
// two hours in MKV, MPEG-TS and MP4.
int comparedRecordingCount();
const char* comparedRecordingName(int which);
const QString& comparedRecording(int which);

}  // namespace video_bench
