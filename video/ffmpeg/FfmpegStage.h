#pragma once

#include "video/VideoStage.h"

namespace toolkit::media {

// The video stage on FFmpeg's libraries: a recording is a frame source, and
// its frames come out as images through a frame converter of its own.
const VideoStage& ffmpegStage();

}  // namespace toolkit::media
