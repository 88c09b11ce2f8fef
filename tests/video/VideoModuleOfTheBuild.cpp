// The test programs lie apart from the program, so the players they open
// recordings with load the video module from where the build puts it.

#include "video/player/VideoModule.h"

#include <gtest/gtest.h>

namespace {

class VideoModuleOfTheBuild : public testing::Environment {
public:
    void SetUp() override { video::player::setVideoModuleFolders({QStringLiteral(VIDEO_MODULE_DIR)}); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new VideoModuleOfTheBuild);

}  // namespace
