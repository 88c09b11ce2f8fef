#pragma once

#include "video/VideoStage.h"

#include <QString>
#include <QStringList>

namespace video::player {

// The folders the video module is looked for in, the first that holds it
// taken: the program's own (as in the build) and the place it is installed
// in, relative to the program's.
QStringList videoModuleFolders(const QString& programFolder);

// Loads the video module from the first of the folders that holds it (it
// stays loaded for the rest of the run) and gives its stage; any thread may.
// Throws toolkit::Error with the loader's reason when it cannot.
const VideoStage& loadVideoStage(const QStringList& folders);

// The stage the player opens recordings with: the module beside the running
// program, or in the folders given here instead (empty: the program's own
// again), for a program that keeps it elsewhere, as the tests do; or a stage
// given instead of any module (null: the module again), for tests that open
// recordings their own way. Either is set while no recording opens.
const VideoStage& videoStage();
void setVideoModuleFolders(const QStringList& folders);
void setVideoStage(const VideoStage* stage);

}  // namespace video::player
