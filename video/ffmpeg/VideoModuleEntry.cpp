// The video module's one export: the program resolves it after loading the
// module and opens every recording through the stage it gives.

#include "FfmpegStage.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const video::VideoStage* workbenchVideoStage() { return &video::ffmpeg::ffmpegStage(); }
