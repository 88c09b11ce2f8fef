#pragma once

// What every fuzz target needs before its first input.
namespace fuzz {

// The Qt application object the code under test may need (fonts for
// metafile text), on the offscreen platform. Created once, kept for the run.
void startOffscreenApplication(int* argc, char*** argv);

}  // namespace fuzz
