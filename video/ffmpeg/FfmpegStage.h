#pragma once

#include "video/VideoStage.h"

namespace video::ffmpeg {

// The video stage on FFmpeg's libraries: a recording is a frame source, and
// its frames come out as images made by a picture maker of its own, and on
// the opening thread by a frame converter.
const VideoStage& ffmpegStage();

}  // namespace video::ffmpeg
